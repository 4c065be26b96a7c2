#pragma once
// The last row of the control panel: which controller and server versions these are, and the
// button that quits the application.

#include <QWidget>

#include "controller/controller_model.h"

class QLabel;
class KivButton;

class ControlPanelFooter : public QWidget {
    Q_OBJECT
public:
    explicit ControlPanelFooter(ControllerModel& model, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    KivButton* quitButton() const { return quit_; }

private:
    void render();

    ControllerModel& model_;
    QLabel* label_;
    KivButton* quit_;
};
