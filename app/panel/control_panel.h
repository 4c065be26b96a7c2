#pragma once
// The control panel: everything the user sees after clicking the menu-bar icon. A fixed-size,
// scrolling column of sections (header, update row and notice, status card, server controls,
// settings cards, footer) and the line of an operation's notice beside the section the user is at,
// kept in step with the model, under the layers of its dialogs. Its size
// is its own, or less where its window's screen is smaller (the window's placement sets it).

#include <QMap>
#include <QWidget>

#include "controller/controller_model.h"
#include "panel/activity_launcher.h"
#include "panel/state/control_panel_state.h"
#include "panel/panel_sections.h"

class QVBoxLayout;
class PanelDialogPresenter;
class PanelNoticeLine;
class PanelScrollAnchor;

class ControlPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 390;
    static constexpr int panelHeight = 640;
    static constexpr QSize naturalSize() { return {panelWidth, panelHeight}; }
    static constexpr int sectionSpacing = 14;
    static constexpr int columnPadding = 16;

    // The Activity launcher card stands in the column when `openActivity` is given.
    explicit ControlPanel(ControllerModel& model, OpenActivity openActivity = {}, QWidget* parent = nullptr);
    ~ControlPanel() override;

    ControlPanelState& state() { return state_; }
    PanelDialogPresenter& dialogs() const { return *dialogs_; }

    // Puts a section's view at its place in the column, whatever order the sections are placed
    // in; the panel owns it from then on. A conditional section is shown only while its condition
    // holds; any other section that has nothing to say hides itself, so that it takes no gap.
    void placeSection(PanelSection section, QWidget* view);
    QWidget* section(PanelSection section) const { return sections_.value(section); }

protected:
    // The panel appearing (the menu-bar window opening) re-reads what the server reports.
    void showEvent(QShowEvent* event) override;
    // Tab follows the column as it reads, whatever order its sections arrived or rebuilt in.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* buildSyncedPanel();
    void buildSections();
    void appeared();
    void followStatus();
    void showConditionalSections();
    void placeNotice();

    ControllerModel& model_;
    OpenActivity openActivity_;
    ControlPanelState state_;
    ServerStatus observedStatus_;
    QVBoxLayout* column_ = nullptr;
    QMap<PanelSection, QWidget*> sections_;
    PanelDialogPresenter* dialogs_ = nullptr;
    PanelScrollAnchor* scrollAnchor_ = nullptr;
    PanelNoticeLine* noticeLine_ = nullptr;
};
