// Registering the hot key as an X grab and turning its presses into fire() on the main thread.
#include "platform/hot_key/hot_key_center_x11.h"

#include <QCoreApplication>

X11HotKeyCenter::X11HotKeyCenter(xcb_connection_t* connection, SystemLog& log) : grab_(connection), log_(log) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyCenter::~X11HotKeyCenter() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

void X11HotKeyCenter::registerCombo(const std::optional<HotKeyCombo>& combo) {
    grab_.release();
    if (!combo) return;
    if (const std::optional<QString> refusal = grab_.grab(*combo)) logHotKeyRefusal(log_, *combo, *refusal);
}

bool X11HotKeyCenter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    if (!grab_.isPress(static_cast<const xcb_generic_event_t*>(message))) return false;
    QMetaObject::invokeMethod(&pressContext_, [this] { fire(); }, Qt::QueuedConnection);
    return true;
}
