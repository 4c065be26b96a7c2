#pragma once
// Whether the desktop has a tray to hold the icon, and when that changes: a tray host that starts
// after the application (an autostart entry ahead of the desktop's panel) or one that quits. The
// application moves between its tray icon and its plain window as this says.

#include <QObject>
#include <QTimer>

class TrayPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool available() const = 0;

signals:
    // `available()` now answers otherwise than at the last signal.
    void changed();
};

// The desktop's tray as Qt sees it. Qt tells no change of the tray's presence through its public
// interface, so it is asked again every few seconds: on X11 one look at the owner of the tray
// manager selection (`_NET_SYSTEM_TRAY_S<screen>`), a single round trip to the X server.
class SystemTrayPresence final : public TrayPresence {
    Q_OBJECT
public:
    static constexpr int lookIntervalMilliseconds = 3000;
    explicit SystemTrayPresence(QObject* parent = nullptr);
    bool available() const override { return available_; }

private:
    void look();

    QTimer looks_;
    bool available_;
};
