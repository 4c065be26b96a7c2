#pragma once
// Whether a StatusNotifier host holds the desktop's tray, as the session bus's StatusNotifier
// watcher says, followed for the application's life: the watcher that comes, goes or is replaced,
// and a host that registers with it or leaves it. Each change is read again from the watcher
// without waiting for its answer, so that a watcher that hangs never holds the interface thread,
// and a change signalled while a question waits is asked about once that question ends, so that a
// watcher that signals without answering piles up no questions; a watcher slow to answer is asked
// again, ever further apart, until it does, and its answer counts whenever it comes, so that a
// panel slow at login still takes the icon.

#include <QDBusConnection>
#include <QObject>
#include <array>
#include <cstddef>

#include "models/time/timer_source.h"

class QDBusMessage;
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
    // The watcher that holds the name has answered since it took it, or none holds it: a question
    // that waits for its answer, such as Qt's own first look at the tray, would not hang.
    virtual bool watcherAnswers() const { return true; }

signals:
    // `hostRegistered()` or `watcherAnswers()` now answers otherwise than at the last signal, or
    // the first answer came.
    void changed();
};

// The watcher's name and its two signals for hosts on `connection`, followed by match rules, and
// the watcher asked again when one of them changes, and while it has not answered. On no bus at
// all, no host is registered.
class DBusStatusNotifierWatch final : public StatusNotifierWatch {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString hostRegisteredSignal = QStringLiteral("StatusNotifierHostRegistered");
    static inline const QString hostUnregisteredSignal = QStringLiteral("StatusNotifierHostUnregistered");
    // The waits, in seconds, after a question the watcher has not answered before it is asked
    // again, the last repeated until it answers. The first is also how long the tray waits for the
    // first answer before it settles without a host.
    static constexpr std::array<double, 5> askAgainDelays = {2, 4, 8, 16, 30};
    // How long each question's answer is taken, long after the next question was asked.
    static constexpr int answerLimitMilliseconds = 120'000;

    explicit DBusStatusNotifierWatch(QDBusConnection connection = QDBusConnection::sessionBus(),
                                     TimerSource& timers = TimerSource::system(), QObject* parent = nullptr);
    bool hostRegistered() const override { return hostRegistered_; }
    bool answered() const override { return answered_; }
    bool watcherAnswers() const override { return watcherAnswers_; }

private slots:
    void hostCameOrWent();

private:
    void ownerChanged(const QString& newOwner);
    void ask();
    void unanswered();
    void heard(QDBusPendingCallWatcher* answer, quint64 question);
    void take(const QDBusMessage& reply, quint64 question);
    void tell(bool registered, bool watcherAnswers);

    QDBusConnection connection_;
    TimerSource& timers_;
    QDBusServiceWatcher* watcher_;
    bool hostRegistered_ = false;
    bool answered_ = false;
    bool watcherAnswers_ = false;
    // Every question counts up. An answer is taken unless the watcher changed since its question
    // (`ownerSince_` is the first question of the present one) or a later question was answered.
    quint64 question_ = 0;
    quint64 ownerSince_ = 1;
    quint64 heard_ = 0;
    // The next question to a watcher that has not answered, and how many went unanswered.
    TimerHandle askAgain_;
    std::size_t unanswered_ = 0;
    // Questions not yet answered nor timed out, and whether the watcher signalled a change while
    // one was: a signal asks at once only when none is pending.
    std::size_t pending_ = 0;
    bool due_ = false;
};
