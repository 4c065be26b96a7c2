// Asking Qt whether the desktop has a tray, again every few seconds.
#include "panel/tray_presence.h"

#include <QSystemTrayIcon>

SystemTrayPresence::SystemTrayPresence(QObject* parent)
    : TrayPresence(parent), available_(QSystemTrayIcon::isSystemTrayAvailable()) {
    looks_.setInterval(lookIntervalMilliseconds);
    // A late look costs nothing: the timer may wait for the system's next wake-up.
    looks_.setTimerType(Qt::VeryCoarseTimer);
    connect(&looks_, &QTimer::timeout, this, &SystemTrayPresence::look);
    looks_.start();
}

void SystemTrayPresence::look() {
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now == available_) return;
    available_ = now;
    emit changed();
}
