#pragma once
// Whether the desktop's tray is a StatusNotifier host on the session bus, and when the bus's
// StatusNotifier watcher comes, goes or is replaced, or a host registers with it or leaves it. On
// such a desktop Qt answers "is there a tray" with a new bus connection and some twenty blocking
// calls each time (10 to 60 ms on the GUI thread, measured with dbus-monitor), so the application
// asks Qt again only when this says the watcher or its host changed.

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A StatusNotifier host was registered when this was made: Qt then keeps to its D-Bus tray for
    // the life of the process, and its answer follows the watcher and its host.
    virtual bool hostRegistered() const = 0;

signals:
    // The watcher came, went or was replaced, or a host registered with it or left it: a watcher
    // that restarts before its host registers, or a host that quits and returns, changes Qt's
    // answer with no change of the watcher's owner.
    void changed();
};

// The watcher's name and its two signals for hosts on `connection`, followed by match rules alone:
// nothing is asked while nothing changes. On no bus at all, no host is registered.
class DBusStatusNotifierWatch final : public StatusNotifierWatch {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString hostRegisteredSignal = QStringLiteral("StatusNotifierHostRegistered");
    static inline const QString hostUnregisteredSignal = QStringLiteral("StatusNotifierHostUnregistered");
    // How long the one question at the start may wait for the watcher.
    static constexpr int callLimitMilliseconds = 2'000;

    explicit DBusStatusNotifierWatch(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    bool hostRegistered() const override { return hostRegistered_; }

private slots:
    void hostCameOrWent();

private:
    QDBusServiceWatcher* watcher_;
    bool hostRegistered_ = false;
};
