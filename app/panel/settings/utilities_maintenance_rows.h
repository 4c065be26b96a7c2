#pragma once
// The utilities card's lower half: repair, folders, tools, diagnostics and launch at login, and
// the "Advanced" group (the clock, rollback, reconcile and the setup guide), which it keeps open or
// closed. The card composes it and draws it again with the rest of the card.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/time/clock_style.h"
#include "panel/settings/utilities_rows.h"

class ControllerModel;
class QWidget;

class UtilitiesMaintenanceRows {
public:
    // What the rows show; the card draws them again only when this or its own part changes.
    struct Inputs {
        utilities_rows::MaintenanceRows maintenance;
        // The pairing token's copy and the report's confirmed on their buttons, far below the
        // panel's notice line.
        std::optional<QString> tokenNote;
        std::optional<QString> reportNote;
        bool launchAtLogin;
        // Why "Open Cursor" cannot run; nothing while it can.
        std::optional<QString> cursorMissing;
        ClockStyle clockStyle;
        bool advancedOpen;
        bool operator==(const Inputs&) const = default;
    };

    // The rows' controls act on `model` as long as `card`, the widget that holds them, lives;
    // `redraw` draws the card again once "Advanced" is opened or closed.
    UtilitiesMaintenanceRows(ControllerModel& model, QWidget& card, std::function<void()> redraw);

    Inputs currentInputs() const;
    QList<QWidget*> rows(const Inputs& inputs);
    QWidget* advancedGroup(const Inputs& inputs);

private:
    ControllerModel& model_;
    QWidget& card_;
    std::function<void()> redraw_;
    bool advancedOpen_ = false;
};
