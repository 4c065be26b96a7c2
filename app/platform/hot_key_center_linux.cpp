// Choosing the hot key backend for the display the application runs on, and the refusal's log line.
#include <QGuiApplication>

#include "platform/hot_key_center.h"
#include "platform/hot_key_center_unavailable.h"
#include "platform/hot_key_center_x11.h"
#include "platform/system_log.h"

void logHotKeyRefusal(SystemLog& log, const HotKeyCombo& combo, const QString& reason) {
    log.write(QStringLiteral("hotkey"), QStringLiteral("registration failed for %1 (%2)").arg(combo.display(), reason));
}

std::unique_ptr<HotKeyCenter> makeHotKeyCenter(SystemLog& log) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) return std::make_unique<X11HotKeyCenter>(x11->connection(), log);
    return std::make_unique<UnavailableHotKeyCenter>(QGuiApplication::platformName(), log);
}
