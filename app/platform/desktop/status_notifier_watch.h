#pragma once
// Whether a StatusNotifier host holds the desktop's tray, as the session bus's StatusNotifier
// watcher says, followed for the application's life: the watcher that comes, goes or is replaced,
// and a host that registers with it or leaves it. Each change is read again from the watcher
// without waiting for its answer, so that a watcher that hangs never holds the interface thread.

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The watcher's latest answer: a host is registered with it (false until it answered).
    virtual bool hostRegistered() const = 0;
    // The first question was answered, or went unanswered within its bound, or there is no bus.
    virtual bool answered() const { return true; }

signals:
    // `hostRegistered()` now answers otherwise than at the last signal, or the first answer came.
    void changed();
};

// The watcher's name and its two signals for hosts on `connection`, followed by match rules, and
// the watcher asked again only when one of them changes. On no bus at all, no host is registered.
class DBusStatusNotifierWatch final : public StatusNotifierWatch {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString hostRegisteredSignal = QStringLiteral("StatusNotifierHostRegistered");
    static inline const QString hostUnregisteredSignal = QStringLiteral("StatusNotifierHostUnregistered");
    // How long a question waits for the watcher's answer.
    static constexpr int callLimitMilliseconds = 2'000;

    explicit DBusStatusNotifierWatch(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    bool hostRegistered() const override { return hostRegistered_; }
    bool answered() const override { return answered_; }

private slots:
    void hostCameOrWent();

private:
    void ownerChanged(const QString& newOwner);
    void ask();
    void heard(QDBusPendingCallWatcher* answer, quint64 question);
    void setHostRegistered(bool registered);

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_;
    bool hostRegistered_ = false;
    bool answered_ = false;
    // Every question counts up: the answer to an earlier one is dropped.
    quint64 question_ = 0;
};
