// Reads the display the platform plugin connected to from the variables it reads.
#include "platform/system/session_display.h"

namespace {

// An X display name is [host]:number[.screen]; "unix" and no host both mean this machine's socket.
QString xServerName(const QString& display) {
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return display;
    QString host = display.left(colon);
    if (host == QLatin1String("unix")) host.clear();
    QString number = display.mid(colon + 1);
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    if (dot >= 0) number.truncate(dot);
    return host + QLatin1Char(':') + number;
}

}  // namespace

QString sessionDisplay(const QString& platformName, const QProcessEnvironment& environment) {
    if (platformName == QLatin1String("xcb"))
        return QStringLiteral("display ") + xServerName(environment.value(QStringLiteral("DISPLAY")));
    if (platformName.startsWith(QLatin1String("wayland"))) {
        // The Wayland client library's own default when the variable is unset.
        const QString socket = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
        return QStringLiteral("Wayland display ") + (socket.isEmpty() ? QStringLiteral("wayland-0") : socket);
    }
    return QStringLiteral("the %1 platform").arg(platformName);
}
