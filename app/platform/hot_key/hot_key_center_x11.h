#pragma once
// The hot key on an X11 display: a grab on Qt's own connection to the X server, whose presses
// arrive through the application's native event filter on the main thread. A combination another
// client holds (another program, a copy of the application still running) is said in the
// standing and grabbed again every few seconds, so that it works once the other lets it go.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include "platform/hot_key/hot_key_center.h"
#include "platform/hot_key/x11_hot_key_grab.h"

class X11HotKeyCenter final : public HotKeyCenter, public QAbstractNativeEventFilter {
public:
    static constexpr int retryMilliseconds = 2000;

    // `connection` is the application's (Qt's) connection, so that its events reach the filter.
    X11HotKeyCenter(xcb_connection_t* connection, SystemLog& log, int retryMs = retryMilliseconds);
    ~X11HotKeyCenter() override;

    void registerCombo(const std::optional<HotKeyCombo>& combo) override;
    HotKeyStanding standing() const override { return standing_; }

    // The note of a combination another application holds.
    static QString heldNote(const HotKeyCombo& combo);

    // Takes the press of the grabbed combination and fires on a later turn of the event loop;
    // every other event goes on to Qt.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Grabs the wanted combination; true once it is held or nothing more can be done.
    void grabWanted();
    void setNote(const QString& note);

    X11HotKeyGrab grab_;
    SystemLog& log_;
    std::optional<HotKeyCombo> wanted_;
    HotKeyStanding standing_;
    QTimer retries_;
    // A press queued for the next turn is dropped with it when the centre goes away first.
    QObject pressContext_;
};
