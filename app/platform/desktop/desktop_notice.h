#pragma once
// One notification of a process that is about to end (a later start that found the application
// running on another screen): posted through the desktop's notification service on the session
// bus, waited for within a bound, since the process ends right after.

#include <QDBusConnection>
#include <QString>

// Posts `summary` and `body` as "Kiv Control"; false where no notification service took it within
// `waitMs`.
bool postDesktopNotice(QDBusConnection bus, const QString& summary, const QString& body, int waitMs);
