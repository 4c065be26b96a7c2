#pragma once
// Whether the desktop's tray is a StatusNotifier host on the session bus, and when the bus's
// StatusNotifier watcher comes, goes or is replaced, or a host registers with it or leaves it. On
// such a desktop Qt answers "is there a tray" with a new bus connection and some twenty blocking
// calls each time (10 to 60 ms on the GUI thread, measured with dbus-monitor), so the application
// asks Qt again only when this says the watcher or its host changed.

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A StatusNotifier host was registered when this was made, as the watcher answered (false
    // until it did): Qt then keeps to its D-Bus tray for the life of the process, and its answer
    // follows the watcher and its host.
    virtual bool hostRegistered() const = 0;

signals:
    // The question at the start was answered (or went unanswered within its bound):
    // `hostRegistered()` says what the watcher said.
    void answered();
    // The watcher came, went or was replaced, or a host registered with it or left it: a watcher
    // that restarts before its host registers, or a host that quits and returns, changes Qt's
    // answer with no change of the watcher's owner.
    void changed();
};

// The watcher's name and its two signals for hosts on `connection`, followed by match rules alone:
// nothing is asked while nothing changes. The one question at the start is asked without waiting
// for its answer, so that a watcher that hangs never holds the interface thread. On no bus at
// all, no host is registered.
class DBusStatusNotifierWatch final : public StatusNotifierWatch {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString hostRegisteredSignal = QStringLiteral("StatusNotifierHostRegistered");
    static inline const QString hostUnregisteredSignal = QStringLiteral("StatusNotifierHostUnregistered");
    // How long the one question at the start waits for the watcher's answer.
    static constexpr int callLimitMilliseconds = 2'000;

    explicit DBusStatusNotifierWatch(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    bool hostRegistered() const override { return hostRegistered_; }

private slots:
    void hostCameOrWent();

private:
    void heard(QDBusPendingCallWatcher* answer);

    QDBusServiceWatcher* watcher_;
    bool hostRegistered_ = false;
};
