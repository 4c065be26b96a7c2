#pragma once
// Whether the desktop has a tray to hold the icon, of which kind, and when that changes: a tray
// host that starts after the application (an autostart entry ahead of the desktop's panel), one
// that quits, or one of the other kind that takes its place. The application moves between its
// tray icon and its plain window as this says.

#include <QDBusConnection>
#include <QObject>
#include <functional>

#include "models/time/timer_source.h"
#include "platform/desktop/status_notifier_watch.h"

class TrayPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool available() const = 0;
    // The tray is a StatusNotifier host's, which takes the icon over the bus.
    virtual bool statusNotifierHost() const { return false; }
    // The bus the host is on: the session's.
    virtual QDBusConnection statusNotifierBus() const { return QDBusConnection::sessionBus(); }
    // The host says where it was clicked in the application's own pixels: a Wayland shell's,
    // which counts in the logical pixels XWayland gives the application too, and over whose own
    // bar X knows no pointer. An X11 panel counts in its own scale (XFCE's at GDK_SCALE=2 in
    // halves of the application's at 1), and there X knows the pointer that clicked.
    virtual bool hostCountsInApplicationPixels() const { return false; }
    // The answers are known: until then no icon and no plain window is made, since an icon made
    // for the wrong kind of tray would fix Qt's choice of tray for the process's life.
    virtual bool settled() const { return true; }

signals:
    // `available()` or `statusNotifierHost()` now answers otherwise than at the last signal.
    void changed();
};

// The desktop's tray, looked at without Qt: a StatusNotifier host, as the bus's watcher says, which
// is followed on the bus's word, or else an XEmbed tray, whose manager's selection is looked at
// every second (one round trip to the X server) while no host holds the tray. Qt keeps to the
// kind of tray it found at its first answer for the process's life, so it is never asked: the
// StatusNotifier item is the application's own, and Qt's XEmbed icon is made only where no host
// is registered, so Qt finds its XEmbed tray; an application started under a host thus moves to
// an XEmbed tray that starts after the host quits, and back to a host that returns.
class SystemTrayPresence final : public TrayPresence {
    Q_OBJECT
public:
    static constexpr double lookIntervalSeconds = 1;
    explicit SystemTrayPresence(QObject* parent = nullptr);
    // `xembedTray` looks at the XEmbed tray and `watchBus` makes the look at the bus, which the
    // presence owns; `timers` says when each look falls due.
    SystemTrayPresence(std::function<bool()> xembedTray, const std::function<StatusNotifierWatch*()>& watchBus,
                       TimerSource& timers = TimerSource::system(), QObject* parent = nullptr);
    bool available() const override { return host_ || xembed_; }
    bool statusNotifierHost() const override { return host_; }
    // On a Wayland session (WAYLAND_DISPLAY set), where the application runs on XWayland.
    bool hostCountsInApplicationPixels() const override;
    // Once the bus's watcher answered its first question, or 2 s passed without its answer.
    bool settled() const override { return settled_; }
    // Looks at the XEmbed tray on a timer: while no host holds the tray.
    bool polls() const { return nextLook_.isPending(); }

private:
    void look();
    void lookAgainLater();

    std::function<bool()> xembedTray_;
    TimerSource& timers_;
    TimerHandle nextLook_;
    StatusNotifierWatch* bus_;
    bool settled_ = false;
    bool host_ = false;
    bool xembed_ = false;
};
