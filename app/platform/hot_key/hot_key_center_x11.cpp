// Registering the hot key as an X grab and turning its presses into fire() on the main thread.
#include "platform/hot_key/hot_key_center_x11.h"

#include <QCoreApplication>

// Keeps one wanted combination and grabs it on the X connection. While another client holds it, a
// repeating timer tries again and the standing carries a note saying so. Presses come in through
// the native event filter, which the constructor installs and the destructor removes.
X11HotKeyCenter::X11HotKeyCenter(xcb_connection_t* connection, SystemLog& log, int retryMs)
    : grab_(connection), log_(log) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    retries_.setInterval(retryMs);
    QObject::connect(&retries_, &QTimer::timeout, &pressContext_, [this] { grabWanted(); });
}

QString X11HotKeyCenter::heldNote(const HotKeyCombo& combo) {
    return QStringLiteral("Another application uses %1 now. Kiv Control takes it as soon as it is free, or record "
                          "another combination.")
        .arg(combo.display());
}

X11HotKeyCenter::~X11HotKeyCenter() {
    // The application object may already be gone, and instance() is then null.
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

void X11HotKeyCenter::registerCombo(const std::optional<HotKeyCombo>& combo) {
    retries_.stop();
    grab_.release();
    wanted_ = combo;
    if (!combo) return setNote({});
    const std::optional<X11GrabRefusal> refusal = grab_.grab(*combo);
    if (refusal) logHotKeyRefusal(log_, *combo, refusal->reason);
    // Only a combination held elsewhere is retried; another refusal is logged once and leaves the
    // note empty.
    if (refusal && refusal->heldByAnother) {
        setNote(heldNote(*combo));
        retries_.start();
        return;
    }
    setNote({});
}

void X11HotKeyCenter::grabWanted() {
    // A returned refusal means the key is still taken, so the timer runs on without logging again.
    if (!wanted_ || grab_.grab(*wanted_)) return;
    retries_.stop();
    setNote({});
}

void X11HotKeyCenter::setNote(const QString& note) {
    if (standing_.desktopNote == note) return;
    standing_.desktopNote = note;
    standingChanged();
}

bool X11HotKeyCenter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The message may be cast to an xcb event only under this event type.
    if (eventType != "xcb_generic_event_t") return false;
    if (!grab_.isPress(static_cast<const xcb_generic_event_t*>(message))) return false;
    QMetaObject::invokeMethod(&pressContext_, [this] { fire(); }, Qt::QueuedConnection);
    return true;
}
