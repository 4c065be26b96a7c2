// Asking Qt whether the desktop has a tray: again every few seconds on X11, and on a StatusNotifier
// desktop only when the bus's watcher changes.
#include "panel/tray_presence.h"

#include <QSystemTrayIcon>

SystemTrayPresence::SystemTrayPresence(QObject* parent)
    : SystemTrayPresence(&QSystemTrayIcon::isSystemTrayAvailable, new DBusStatusNotifierWatch(), parent) {}

SystemTrayPresence::SystemTrayPresence(std::function<bool()> ask, StatusNotifierWatch* bus, QObject* parent)
    // Asked before the bus: Qt decides between its two trays on its first answer.
    : TrayPresence(parent), ask_(std::move(ask)), available_(ask_()), bus_(bus) {
    bus_->setParent(this);
    if (bus_->hostRegistered()) {
        connect(bus_, &StatusNotifierWatch::watcherChanged, this, &SystemTrayPresence::look);
        return;
    }
    looks_.setInterval(lookIntervalMilliseconds);
    // A late look costs nothing: the timer may wait for the system's next wake-up.
    looks_.setTimerType(Qt::VeryCoarseTimer);
    connect(&looks_, &QTimer::timeout, this, &SystemTrayPresence::look);
    looks_.start();
}

void SystemTrayPresence::look() {
    const bool now = ask_();
    if (now == available_) return;
    available_ = now;
    emit changed();
}
