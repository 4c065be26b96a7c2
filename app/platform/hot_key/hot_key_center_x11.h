#pragma once
// The hot key on an X11 display: a grab on Qt's own connection to the X server, whose presses
// arrive through the application's native event filter on the main thread.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "platform/hot_key/hot_key_center.h"
#include "platform/hot_key/x11_hot_key_grab.h"

class X11HotKeyCenter final : public HotKeyCenter, public QAbstractNativeEventFilter {
public:
    // `connection` is the application's (Qt's) connection, so that its events reach the filter.
    X11HotKeyCenter(xcb_connection_t* connection, SystemLog& log);
    ~X11HotKeyCenter() override;

    void registerCombo(const std::optional<HotKeyCombo>& combo) override;

    // Takes the press of the grabbed combination and fires on a later turn of the event loop;
    // every other event goes on to Qt.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11HotKeyGrab grab_;
    SystemLog& log_;
    // A press queued for the next turn is dropped with it when the centre goes away first.
    QObject pressContext_;
};
