// Folding live events into the feed and the feed's state texts.
#include "models/sessions/session_live_feed.h"

SessionLiveFeed SessionLiveFeed::applying(const SessionLiveEvent& event) const {
    // The copy takes the event, so the feed this is called on stays as it was.
    SessionLiveFeed next = *this;
    next.apply(event);
    return next;
}

void SessionLiveFeed::apply(const SessionLiveEvent& event) {
    // Sequence 1 after earlier events means the numbering began again, so everything gathered is
    // dropped. connected is carried over because it doesn't come from events; the event itself is
    // then applied to the blank feed.
    if (event.seq == 1 && lastSeq > 0) {
        const bool wasConnected = connected;
        *this = SessionLiveFeed{};
        connected = wasConnected;
    } else if (lastSeq > 0 && event.seq > lastSeq + 1) {
        // With lastSeq 4 and event 7, events 5 and 6 are missing and 2 is added. The first event
        // of a feed counts no gap, whatever its number.
        missed += event.seq - lastSeq - 1;
    }
    lastSeq = event.seq;
    lastEventAt = event.at;
    if (event.id) lastID = event.id;

    if (event.kind == QLatin1String("status")) {
        if (event.state) state = *event.state;
        // The agent's fields are replaced as a set, so those the event lacks are cleared and an
        // old waitingDetail can't outlive its state. lastReply is the exception and stays until a
        // new one comes. Without an agent state, none of them change.
        if (event.agentState) {
            agentState = event.agentState;
            stateSource = event.stateSource;
            stateSince = event.stateSince;
            waitingKind = event.waitingKind;
            waitingDetail = event.waitingDetail;
            failure = event.failure;
            if (event.lastReply) lastReply = event.lastReply;
        }
    } else if (event.kind == QLatin1String("prompt")) {
        prompt = event.text.value_or(QString());
        // The tools belong to the prompt before, so a new prompt starts an empty list.
        tools.clear();
    } else if (event.kind == QLatin1String("tool")) {
        tools.append(SessionLiveToolLine{event.seq, event.verb.value_or(QStringLiteral("tool")),
                                         event.target.value_or(QString())});
        // The oldest lines leave from the front, so the newest toolWindow actions remain.
        if (tools.size() > toolWindow) tools.remove(0, tools.size() - toolWindow);
    }
}

QString SessionLiveFeed::stateWord() const {
    // The agent's own state goes before the session's when both are known.
    const QString& word = agentState ? *agentState : state;
    if (word == QLatin1String("running") || word == QLatin1String("working")) return QStringLiteral("Working");
    if (word == QLatin1String("waiting")) return QStringLiteral("Waiting");
    if (word == QLatin1String("failed")) return QStringLiteral("Failed");
    if (word == QLatin1String("ended") || word == QLatin1String("done")) return QStringLiteral("Done");
    return QStringLiteral("Idle");
}

QString SessionLiveFeed::stateDetail() const {
    if (!agentState) return {};
    if (*agentState == QLatin1String("waiting")) {
        const QString detail = waitingDetail.value_or(QString()).trimmed();
        const QString kind = waitingKind.value_or(QString());
        if (kind == QLatin1String("permission"))
            return detail.isEmpty() ? QStringLiteral("Permission") : QStringLiteral("Permission: ") + detail;
        if (kind == QLatin1String("question")) return QStringLiteral("Question");
        if (kind == QLatin1String("plan")) return QStringLiteral("Plan approval");
        if (kind == QLatin1String("mcp_input")) return QStringLiteral("Input");
        // A waiting kind not named above, or none, shows the trimmed detail alone, which may be
        // empty.
        return detail;
    }
    // value_or gives a copy, so "rate_limit" is shown as "rate limit" while failure keeps its
    // underscore.
    if (*agentState == QLatin1String("failed"))
        return failure.value_or(QString()).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (*agentState == QLatin1String("idle")) {
        const QString reply = lastReply.value_or(QString()).trimmed();
        return reply.isEmpty() ? QString() : QStringLiteral("last reply: ") + reply;
    }
    return {};
}

QString SessionLiveFeed::elapsed(const QDateTime& now) const {
    const std::optional<QDateTime>& start = stateSince ? stateSince : lastEventAt;
    if (!start) return {};
    // A start later than now counts as 0 seconds rather than a negative time.
    const qint64 seconds = std::max<qint64>(0, start->msecsTo(now) / 1000);
    if (seconds < 60) return QString::number(seconds) + QLatin1Char('s');
    if (seconds < 3600)
        return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
    // Seconds are dropped from one hour on: 3,725 seconds read "1h 2m", while 125 read "2m 5s".
    return QStringLiteral("%1h %2m").arg(seconds / 3600).arg((seconds % 3600) / 60);
}
