#pragma once
// Whether the desktop's tray is a StatusNotifier host on the session bus, and when the bus's
// StatusNotifier watcher comes, goes or is replaced. On such a desktop Qt answers "is there a
// tray" with a new bus connection and some twenty blocking calls each time (10 to 60 ms on the GUI
// thread, measured with dbus-monitor), so the application asks Qt again only when this says the
// watcher changed.

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A StatusNotifier host was registered when this was made: Qt then keeps to its D-Bus tray for
    // the life of the process, and its answer follows the watcher.
    virtual bool hostRegistered() const = 0;

signals:
    void watcherChanged();
};

// The watcher's name on `connection`, followed by one match rule: nothing is asked while nothing
// changes. On no bus at all, no host is registered.
class DBusStatusNotifierWatch final : public StatusNotifierWatch {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
    // How long the one question at the start may wait for the watcher.
    static constexpr int callLimitMilliseconds = 2'000;

    explicit DBusStatusNotifierWatch(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    bool hostRegistered() const override { return hostRegistered_; }

private:
    QDBusServiceWatcher* watcher_;
    bool hostRegistered_ = false;
};
