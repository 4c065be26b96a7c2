// Choosing the key sink for the display the application runs on: X11 only, where XTest reaches
// other applications' windows; elsewhere the jump has no way to type.
#include <QGuiApplication>

#include "platform/other_apps/key_sink.h"
#include "platform/other_apps/x11_key_sink.h"

std::unique_ptr<KeySink> makeKeySink() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    return X11KeySink::create(x11->connection());
}
