#pragma once
// The application's one place on the desktop: the tray icon that shows whether the server runs,
// and the control panel that a click on it opens as a frameless window at the icon. Without a
// tray, the control panel is shown at once in a plain window instead, and closing it quits. With
// a tray the panel is built at the first click, so that an application nobody has clicked holds
// none of its widgets. A tray that appears later takes the icon (the plain window goes), and one
// that goes leaves the plain window again.

#include <QObject>
#include <QPoint>
#include <memory>

#include "controller/controller_model.h"
#include "models/time/clock.h"
#include "panel/activity_launcher.h"
#include "panel/menu_bar_icon.h"
#include "panel/tray_icon.h"
#include "panel/tray_presence.h"
#include "platform/windows/outside_click_monitor.h"

class ControlPanel;
class WindowScreenFit;

class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    // The control panel's Activity launcher opens the window through `openActivity`.
    // `tray` says whether the desktop has a tray; absent: the desktop's own (SystemTrayPresence).
    // `outsideClicks` tells of presses in other programs' windows; absent: the display's own.
    MenuBarExtra(ControllerModel& model, const Clock& clock, OpenActivity openActivity = {}, QObject* parent = nullptr,
                 TrayPresence* tray = nullptr, std::unique_ptr<OutsideClickMonitor> outsideClicks = nullptr);
    ~MenuBarExtra() override;

    // Shows the panel as a click on the icon opens it, or brings the plain window forward; an open
    // panel stays open.
    void showPanel();
    // Closes the tray's panel, as a popup gives way to the window the user goes to; the plain
    // window stays.
    void dismissTrayPanel();
    // The panel holds the user: the tray's panel is open (with the dialogs it opened). The plain
    // window, which stands as long as the application runs, holds no one.
    bool panelHoldsUser() const;
    // The icon while a tray holds it; null while the plain window stands in for it.
    TrayIcon* trayIcon() const { return tray_.get(); }
    // The panel once built; null before.
    ControlPanel* builtPanel() const { return panel_.get(); }

signals:
    void panelHoldsUserChanged(bool holds);

protected:
    // Escape closes the tray's panel, as it closes a desktop's popups; the panel's shown and
    // hidden moments are when it starts and stops holding the user. Each show asks the desktop to
    // leave the tray's panel, a popup, out of its task lists, and to list the plain window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followHold();
    // Puts the icon in the tray, or the panel in a plain window, as the tray's presence says.
    void followTray();
    void showIcon();
    void showPlainWindow();
    void renderIcon();
    void togglePanel();
    void openPanelAtIcon();
    // The user went elsewhere while the tray's panel was open: the application lost its
    // activation, or a press went to another program's window, which X11 panels and desktops
    // take without taking the focus.
    void closePanelAsUserGoesElsewhere();
    // The built panel's window as the tray's presence wants it: a frameless tool window at the
    // icon, or the plain window; each undoes all the other set.
    void dressPanel();
    // The panel, built the first time it is asked for.
    ControlPanel& panel();
    bool panelIsVisible() const;

    ControllerModel& model_;
    const Clock& clock_;
    TrayPresence* trayPresence_;
    OpenActivity openActivity_;
    // Watches for presses elsewhere while the tray's panel is open; outlives the panel, whose
    // hiding at its end removes the watch.
    std::unique_ptr<OutsideClickMonitor> outsideClicks_;
    std::unique_ptr<ControlPanel> panel_;
    // The panel's placement on its screen; the panel's child.
    WindowScreenFit* screenFit_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    // The kind of tray `tray_` was made for: a StatusNotifier host's, or else the XEmbed tray.
    bool trayIsStatusNotifier_ = false;
    std::optional<MenuBarIconLook> shownLook_;
    // Where the plain window stood when a tray took the icon: it comes back there, not at the icon.
    std::optional<QPoint> plainWindowPlace_;
    bool heldUser_ = false;
    // The panel was shown and its window is yet to be asked into or out of the task lists again.
    bool taskListsToAskAgain_ = false;
    // When the panel last closed because the user clicked elsewhere, on the clock's uptime.
    std::optional<double> closedOnDeactivationAt_;
};
