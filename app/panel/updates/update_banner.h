#pragma once
// The banner that offers a waiting application update: its version, its release notes verbatim and
// an "Install" button that only asks for confirmation (the panel's install dialog does the rest).
// Hidden while no update should surface.

#include <QWidget>
#include <functional>

class ControllerModel;
class KivButton;
class QLabel;

class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    // `requestInstallConfirmation` opens the panel's dialog that confirms the installation.
    UpdateBanner(ControllerModel& model, std::function<void()> requestInstallConfirmation, QWidget* parent = nullptr);

private:
    void refresh();

    ControllerModel& model_;
    QLabel* headline_;
    QLabel* notes_;
    KivButton* install_;
};
