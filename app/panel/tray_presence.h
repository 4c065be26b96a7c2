#pragma once
// Whether the desktop has a tray to hold the icon, and when that changes: a tray host that starts
// after the application (an autostart entry ahead of the desktop's panel) or one that quits. The
// application moves between its tray icon and its plain window as this says.

#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/desktop/status_notifier_watch.h"

class TrayPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool available() const = 0;
    // The tray is a StatusNotifier host's, which takes the icon over the bus.
    virtual bool statusNotifierHost() const { return false; }

signals:
    // `available()` or `statusNotifierHost()` now answers otherwise than at the last signal.
    void changed();
};

// The desktop's tray as Qt sees it. Qt tells no change of the tray's presence through its public
// interface, so it is asked again: on X11 every few seconds, one look at the owner of the tray
// manager selection (`_NET_SYSTEM_TRAY_S<screen>`), a single round trip to the X server; on a
// desktop whose tray is a StatusNotifier host, where each answer costs a new bus connection and
// its blocking calls, only when the bus's watcher comes, goes or is replaced, or a host registers
// with it or leaves it.
class SystemTrayPresence final : public TrayPresence {
    Q_OBJECT
public:
    static constexpr int lookIntervalMilliseconds = 3000;
    explicit SystemTrayPresence(QObject* parent = nullptr);
    // `ask` stands for Qt's answer and `watchBus` makes the look at the bus, which the presence
    // owns; the bus is looked at only after Qt's first answer (see the constructor).
    SystemTrayPresence(std::function<bool()> ask, const std::function<StatusNotifierWatch*()>& watchBus,
                       QObject* parent = nullptr);
    bool available() const override { return available_; }
    // As Qt decides: a host registered at the start holds the tray for the process's life.
    bool statusNotifierHost() const override { return bus_->hostRegistered(); }
    // Asks Qt on a timer (on X11), not on the bus's word.
    bool polls() const { return looks_.isActive(); }

private:
    void look();
    // The watcher said a host holds the tray: Qt is asked on the bus's word from now on.
    void followBus();

    std::function<bool()> ask_;
    QTimer looks_;
    bool available_;
    StatusNotifierWatch* bus_;
};
