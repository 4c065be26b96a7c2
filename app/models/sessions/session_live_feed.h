#pragma once
// What the app knows at this moment about the open session's live stream: the agent's state and
// since when, what it waits for, the prompt it works on, its last few tool actions, the stream's
// bookkeeping and whether the connection delivers. A small value, replaced for every event.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "models/sessions/session_live_event.h"

struct SessionLiveFeed {
    static constexpr qsizetype toolWindow = 8;

    QString state = QStringLiteral("idle");
    std::optional<QString> agentState;
    std::optional<QString> stateSource;
    std::optional<QDateTime> stateSince;
    std::optional<QString> waitingKind;
    std::optional<QString> waitingDetail;
    std::optional<QString> failure;
    std::optional<QString> lastReply;
    QString prompt;
    QList<SessionLiveToolLine> tools;
    qint64 lastSeq = 0;
    std::optional<QString> lastID;
    std::optional<QDateTime> lastEventAt;
    qint64 missed = 0;
    // Written by the connection only.
    bool connected = false;
    std::optional<QString> fallbackReason;

    // The feed with the event folded in; this one is left unchanged. A seq of 1 after others
    // restarts the feed (keeping `connected`); a jump forward counts the events missed.
    SessionLiveFeed applying(const SessionLiveEvent& event) const;
    // The same, in place: a stream folds thousands of events into one feed.
    void apply(const SessionLiveEvent& event);

    QString stateWord() const;
    QString stateDetail() const;
    // Time in the current state: "59s", "1m 15s", "26h 5m"; empty when nothing dates it.
    QString elapsed(const QDateTime& now) const;

    friend bool operator==(const SessionLiveFeed&, const SessionLiveFeed&) = default;
};
