// Asking Qt whether the desktop has a tray: again every few seconds on X11, and on a StatusNotifier
// desktop only when the bus's watcher or its host changes.
#include "panel/tray_presence.h"

#include <QSystemTrayIcon>

SystemTrayPresence::SystemTrayPresence(QObject* parent)
    : SystemTrayPresence(&QSystemTrayIcon::isSystemTrayAvailable, [] { return new DBusStatusNotifierWatch(); },
                         parent) {}

SystemTrayPresence::SystemTrayPresence(std::function<bool()> ask,
                                       const std::function<StatusNotifierWatch*()>& watchBus, QObject* parent)
    // Qt is asked first and the bus right after: Qt decides between its two trays on its first
    // answer, so the bus's answer closest to that one is the one asked just after it, not one
    // asked before (its call may wait up to two seconds, in which a host can register at a login).
    : TrayPresence(parent), ask_(std::move(ask)), available_(ask_()), bus_(watchBus()) {
    bus_->setParent(this);
    looks_.setInterval(lookIntervalMilliseconds);
    // A late look costs nothing: the timer may wait for the system's next wake-up.
    looks_.setTimerType(Qt::VeryCoarseTimer);
    connect(&looks_, &QTimer::timeout, this, &SystemTrayPresence::look);
    // Until the bus's watcher answers, Qt is asked on the timer, as on a desktop without a host.
    if (bus_->hostRegistered()) {
        connect(bus_, &StatusNotifierWatch::changed, this, &SystemTrayPresence::look);
        return;
    }
    connect(bus_, &StatusNotifierWatch::answered, this, [this] {
        if (bus_->hostRegistered()) followBus();
    });
    looks_.start();
}

void SystemTrayPresence::followBus() {
    looks_.stop();
    connect(bus_, &StatusNotifierWatch::changed, this, &SystemTrayPresence::look, Qt::UniqueConnection);
    // The tray is a host's: the icon is made anew for it.
    emit changed();
    look();
}

void SystemTrayPresence::look() {
    const bool now = ask_();
    if (now == available_) return;
    available_ = now;
    emit changed();
}
