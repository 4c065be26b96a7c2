#pragma once
// The first row of the control panel: the brand, the panel's title, a spinner while foreground
// work runs, and two buttons: one asks to archive the live messages and restart their numbering,
// the other refreshes the server status at once.

#include <QWidget>

#include "controller/controller_model.h"
#include "panel/state/control_panel_state.h"

class KivButton;
class BusySpinner;

class ControlPanelHeader : public QWidget {
    Q_OBJECT
public:
    ControlPanelHeader(ControllerModel& model, ControlPanelState& state, QWidget* parent = nullptr);

    KivButton* archiveButton() const { return archive_; }
    KivButton* refreshButton() const { return refresh_; }
    BusySpinner* spinner() const { return spinner_; }

private:
    void render();

    ControllerModel& model_;
    BusySpinner* spinner_;
    KivButton* archive_;
    KivButton* refresh_;
};
