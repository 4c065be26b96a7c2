#pragma once
// The first row of the control panel: the brand, the panel's title, a spinner while foreground
// work runs, and two buttons: one asks to archive the live messages and restart their numbering,
// the other refreshes the server status at once.

#include <QWidget>

#include "controller/controller_model.h"
#include "panel/state/control_panel_state.h"

class QToolButton;
class BusySpinner;

class ControlPanelHeader : public QWidget {
    Q_OBJECT
public:
    ControlPanelHeader(ControllerModel& model, ControlPanelState& state, QWidget* parent = nullptr);

    QToolButton* archiveButton() const { return archive_; }
    QToolButton* refreshButton() const { return refresh_; }
    BusySpinner* spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void paintSymbols();

    ControllerModel& model_;
    BusySpinner* spinner_;
    QToolButton* archive_;
    QToolButton* refresh_;
};
