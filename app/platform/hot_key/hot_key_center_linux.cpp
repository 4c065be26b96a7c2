// Choosing the hot key backend for the display the application runs on, and the refusal's log line.
#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/hot_key/hot_key_center.h"
#include "platform/hot_key/hot_key_center_unavailable.h"
#include "platform/hot_key/hot_key_center_x11.h"
#include "platform/hot_key/portal_hot_key_center.h"
#include "platform/system/system_log.h"

namespace {

// XWayland names its outputs XWAYLAND0, XWAYLAND1..., and from release 23.1 also has an extension
// of that name (Debian 12's 22.1 has only the outputs). Its grabs see keys only while one of the
// application's windows has the focus: the compositor passes no others to X clients.
bool isXWayland(xcb_connection_t* connection) {
    static constexpr char name[] = "XWAYLAND";
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr),
        &std::free);
    if (reply && reply->present) return true;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->name().startsWith(QLatin1String(name)); });
}

}  // namespace

void logHotKeyRefusal(SystemLog& log, const HotKeyCombo& combo, const QString& reason) {
    log.write(QStringLiteral("hotkey"), QStringLiteral("registration failed for %1 (%2)").arg(combo.display(), reason));
}

std::unique_ptr<HotKeyCenter> makeHotKeyCenter(SystemLog& log) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection && !isXWayland(connection)) return std::make_unique<X11HotKeyCenter>(connection, log);
    const bool waylandSession = connection || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (waylandSession && QDBusConnection::sessionBus().isConnected())
        return std::make_unique<PortalHotKeyCenter>(QDBusConnection::sessionBus(), log, TimerSource::system());
    return std::make_unique<UnavailableHotKeyCenter>(QGuiApplication::platformName(), log);
}
