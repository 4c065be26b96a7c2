// The StatusNotifier watcher's presence on the session bus and its host, asked without waiting
// whenever the watcher or its host changes, and again while it does not answer.
#include "platform/desktop/status_notifier_watch.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <algorithm>

namespace {

// The bus's word for a question whose answer did not come in time: no answer, not a refusal.
bool wentUnanswered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage &&
           (reply.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
            reply.errorName() == QDBusError::errorString(QDBusError::Timeout));
}

}  // namespace

DBusStatusNotifierWatch::DBusStatusNotifierWatch(QDBusConnection connection, TimerSource& timers, QObject* parent)
    : StatusNotifierWatch(parent),
      connection_(connection),
      timers_(timers),
      watcher_(new QDBusServiceWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    if (!connection.isConnected()) {
        answered_ = true;
        watcherAnswers_ = true;
        return;
    }
    // The bus sends the watcher's signals to whichever program owns its name now, so the rules
    // hold across the watcher's restarts.
    for (const QString& signal : {hostRegisteredSignal, hostUnregisteredSignal})
        connection.connect(serviceName, objectPath, serviceName, signal, this, SLOT(hostCameOrWent()));
    ask();
}

void DBusStatusNotifierWatch::hostCameOrWent() {
    // A watcher may signal far faster than it answers: while a question waits, the change is only
    // marked, and asked about once that question ends.
    if (pending_ > 0) {
        due_ = true;
        return;
    }
    ask();
}

void DBusStatusNotifierWatch::ownerChanged(const QString& newOwner) {
    // Answers still on their way are of the watcher that left.
    ownerSince_ = question_ + 1;
    askAgain_.cancel();
    unanswered_ = 0;
    if (!newOwner.isEmpty()) {
        watcherAnswers_ = false;
        return ask();
    }
    // No watcher, no host, and nothing that could hang.
    tell(false, true);
}

void DBusStatusNotifierWatch::ask() {
    if (!connection_.isConnected()) return;
    QDBusMessage get = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << serviceName << QStringLiteral("IsStatusNotifierHostRegistered");
    const quint64 question = ++question_;
    ++pending_;
    due_ = false;
    auto* answer = new QDBusPendingCallWatcher(connection_.asyncCall(get, answerLimitMilliseconds), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, question](QDBusPendingCallWatcher* finished) { heard(finished, question); });
    if (!askAgain_.isPending())
        askAgain_ = timers_.schedule(askAgainDelays.at(std::min(unanswered_, askAgainDelays.size() - 1)), this,
                                     [this] { unanswered(); });
}

void DBusStatusNotifierWatch::unanswered() {
    ++unanswered_;
    // The tray waits no longer for the first answer: until one comes, no host holds the tray.
    if (!answered_) tell(false, watcherAnswers_);
    ask();
}

void DBusStatusNotifierWatch::heard(QDBusPendingCallWatcher* answer, quint64 question) {
    answer->deleteLater();
    --pending_;
    take(answer->reply(), question);
    // The answer may be older than a change signalled while it was awaited.
    if (due_ && pending_ == 0) ask();
}

void DBusStatusNotifierWatch::take(const QDBusMessage& reply, quint64 question) {
    if (question < ownerSince_ || question <= heard_) return;
    // The question after it is already asked, or will be.
    if (wentUnanswered(reply)) return;
    heard_ = question;
    askAgain_.cancel();
    unanswered_ = 0;
    // A watcher that answers otherwise than with the property holds no host the item could
    // register with.
    const bool registered = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
                            qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    tell(registered, true);
}

void DBusStatusNotifierWatch::tell(bool registered, bool watcherAnswers) {
    // The first answer is told whatever it says: the tray waits for it.
    const bool first = !answered_;
    answered_ = true;
    if (!first && registered == hostRegistered_ && watcherAnswers == watcherAnswers_) return;
    hostRegistered_ = registered;
    watcherAnswers_ = watcherAnswers;
    emit changed();
}
