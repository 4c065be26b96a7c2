#pragma once
// The server-side queue of a busy coding session as every sender into it uses it: parking a message
// behind the running turn, listing the waiting messages, cancelling one, and the ledger that keeps
// the full text of messages parked from this machine (the server keeps only a short preview). Main
// thread only.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/sessions/session_queue_texts.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"

struct QueueParkResult {
    enum class Kind { parked, failed, threadFree };
    Kind kind = Kind::failed;
    SessionSendPhase phase = SessionSendPhase::idle();  // parked: always a queued phase with its line
    QString message;                                    // failed: why

    static QueueParkResult parked(SessionSendPhase phase) { return {Kind::parked, std::move(phase), {}}; }
    static QueueParkResult failed(QString message) {
        return {Kind::failed, SessionSendPhase::idle(), std::move(message)};
    }
    static QueueParkResult threadFree() { return {Kind::threadFree, SessionSendPhase::idle(), {}}; }
};

struct QueueCancelResult {
    enum class Kind { unavailable, cancelled, alreadyDelivering, unknown };
    Kind kind = Kind::unavailable;
    QString message;  // unavailable: the text to show

    friend bool operator==(const QueueCancelResult&, const QueueCancelResult&) = default;
};

class SessionQueueOperations {
public:
    static inline const QString ledgerKey = QStringLiteral("kiv.sessionQueuedPrompts");
    // A prompt longer than this is never sent, so it is not kept either.
    static constexpr qsizetype ledgerPromptLimit = 32000;
    // Prompts kept per session; the session's oldest goes first beyond it.
    static constexpr qsizetype ledgerSessionLimit = 50;
    // All prompts of all sessions together; the oldest go first beyond it.
    static constexpr qsizetype ledgerTextLimit = 1024 * 1024;

    explicit SessionQueueOperations(const ControllerServices& services) : services_(services) {}

    using ParkDone = std::function<void(const QueueParkResult&)>;
    using FetchDone = std::function<void(const std::optional<QList<QueuedSessionTurn>>&)>;
    using CancelDone = std::function<void(const QueueCancelResult&)>;

    // Completions arrive only while context lives; a cancelled run completes nothing.
    HelperCall parkTurn(const ClaudeSession& row, const QString& clientTurnId, const QString& prompt,
                        QObject* context, ParkDone done);
    HelperCall fetchQueuedTurns(const ClaudeSession& row, QObject* context, FetchDone done);
    HelperCall cancelQueuedTurn(const ClaudeSession& row, const QueuedSessionTurn& turn, QObject* context,
                                CancelDone done);

    static QueueCancelResult cancelOutcome(const QString& state, const QString& status);
    static QString queueCancelCopy(const QueueCancelResult& result);

    // The ledger, keyed by session ("provider:sessionId"), so each reader and prune touches only
    // the session it is given.
    void rememberQueuedPrompt(const ClaudeSession& row, const QString& clientTurnId, const QString& prompt);
    void pruneQueuedPromptLedger(const ClaudeSession& row, const QSet<QString>& keeping);
    QString queuedTurnText(const ClaudeSession& row, const QueuedSessionTurn& turn) const;
    bool queuedTurnHasFullText(const ClaudeSession& row, const QueuedSessionTurn& turn) const;

private:
    struct LedgerEntry {
        QString session;
        QString clientTurnId;
        QString prompt;
    };
    // Oldest first. A malformed stored session entry is dropped alone.
    QList<LedgerEntry> readLedger() const;
    void writeLedger(const QList<LedgerEntry>& entries);

    const ControllerServices& services_;
};
