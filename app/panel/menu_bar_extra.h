#pragma once
// The application's one place on the desktop: the tray icon that shows whether the server runs,
// and the control panel that a click on it opens as a frameless window at the icon. Without a
// tray, the control panel is shown at once in a plain window instead, and closing it quits. With
// a tray the panel is built at the first click, so that an application nobody has clicked holds
// none of its widgets.

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

#include "controller/controller_model.h"
#include "models/clock.h"
#include "panel/activity_launcher.h"
#include "panel/menu_bar_icon.h"

class ControlPanel;

class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    // The control panel's Activity launcher opens the window through `openActivity`.
    MenuBarExtra(ControllerModel& model, const Clock& clock, OpenActivity openActivity = {}, QObject* parent = nullptr);
    ~MenuBarExtra() override;

private:
    void renderIcon();
    void togglePanel();
    void openPanelAtIcon();
    void closePanelOnDeactivation();
    // The panel, built the first time it is asked for.
    ControlPanel& panel();
    bool panelIsVisible() const;

    ControllerModel& model_;
    const Clock& clock_;
    OpenActivity openActivity_;
    std::unique_ptr<ControlPanel> panel_;
    QPointer<QSystemTrayIcon> tray_;
    std::optional<MenuBarIconLook> shownLook_;
    // When the panel last closed because the user clicked elsewhere, on the clock's uptime.
    std::optional<double> closedOnDeactivationAt_;
};
