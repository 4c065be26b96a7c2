// Choosing the hot key backend for the display the application runs on, and the refusal's log line.
#include <QDBusConnection>
#include <QGuiApplication>
#include <memory>

#include "platform/hot_key/hot_key_center.h"
#include "platform/hot_key/hot_key_center_unavailable.h"
#include "platform/hot_key/hot_key_center_x11.h"
#include "platform/hot_key/portal_hot_key_center.h"
#include "platform/system/system_log.h"
#include "platform/x11/xwayland.h"

void logHotKeyRefusal(SystemLog& log, const HotKeyCombo& combo, const QString& reason) {
    log.write(QStringLiteral("hotkey"), QStringLiteral("registration failed for %1 (%2)").arg(combo.display(), reason));
}

std::unique_ptr<HotKeyCenter> makeHotKeyCenter(SystemLog& log) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // XWayland's grabs see keys only while one of the application's windows has the focus.
    if (connection && !isXWayland(connection)) return std::make_unique<X11HotKeyCenter>(connection, log);
    const bool waylandSession = connection || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (waylandSession && QDBusConnection::sessionBus().isConnected())
        return std::make_unique<PortalHotKeyCenter>(QDBusConnection::sessionBus(), log, TimerSource::system());
    return std::make_unique<UnavailableHotKeyCenter>(QGuiApplication::platformName(), log);
}
