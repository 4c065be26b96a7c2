#pragma once
// The utilities card, the panel's settings section: Run Doctor and Guided Setup, one row per
// server feature setting (a control that edits the panel's draft and an Apply that sends it), the
// maintenance, folder and tool rows with launch at login (UtilitiesMaintenanceRows), the hot key,
// the session pet card and the "Advanced" group. It holds no state of its own (the maintenance
// rows keep whether "Advanced" is open), and the whole card is disabled while any operation runs.

#include <QRect>
#include <QWidget>
#include <optional>

#include "design/layout/kiv_place.h"
#include "panel/state/settings_drafts.h"
#include "panel/settings/utilities_maintenance_rows.h"
#include "panel/settings/utilities_rows.h"

class ControllerModel;
class ControlPanelState;
class QVBoxLayout;

class UtilitiesCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    UtilitiesCard(ControllerModel& model, ControlPanelState& panelState, QWidget* parent = nullptr);

private:
    // Everything the card shows follows from these; it draws again only when they change, so an
    // open picker is not closed by a refresh that changed nothing.
    struct Inputs {
        bool busy;
        utilities_rows::TranscriptionBlock transcription;
        utilities_rows::FeatureRows features;
        SettingsDrafts drafts;
        UtilitiesMaintenanceRows::Inputs maintenance;
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void refresh();

    QList<QWidget*> featureRows(const Inputs& inputs);
    QWidget* transcriptionRow(const Inputs& inputs);
    QWidget* switchRow(const utilities_rows::SwitchRow& row, bool withClearStranded);
    QWidget* localModelRow(const utilities_rows::LocalModelRow& row);
    void editDrafts(const std::function<void(SettingsDrafts&)>& change);

    ControllerModel& model_;
    ControlPanelState& panelState_;
    QVBoxLayout* column_;
    QVBoxLayout* advanced_;
    std::optional<Inputs> drawn_;
    // Where the keyboard was in the card when an operation began and disabled it (Run Doctor,
    // an Apply): it is put back there once the operation has ended, rather than left nowhere; on
    // the control after that place (in the card's coordinates) when the control is gone.
    struct FocusBeforeOperation {
        KivPlace place;
        QRect where;
    };
    std::optional<FocusBeforeOperation> focusBeforeOperation_;
    UtilitiesMaintenanceRows maintenance_;
};
