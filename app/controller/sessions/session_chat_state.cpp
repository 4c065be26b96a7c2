// The chat's members, its reset, and the small rules the other chat files share.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_list_state.h"

SessionChatState::SessionChatState(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                                   SessionListState& list, SessionDetailState& detail, QObject* parent)
    : ModelState(parent), services_(services), core_(core), statusRefresh_(statusRefresh), list_(list), detail_(detail), queue_(services) {}

SessionChatState::~SessionChatState() {
    stopChatPoll();
    clearChatQueue();
    for (const HelperCall& call : calls_) call.cancel();
}

bool SessionChatState::isOpen(const ClaudeSession& row) const {
    return list_.openClaudeRow.get() && list_.openClaudeRow.get()->id == row.id;
}

double SessionChatState::nowSeconds() const {
    return static_cast<double>(services_.clock.now().toMSecsSinceEpoch()) / 1000.0;
}

HelperCall SessionChatState::runHelper(const QStringList& arguments, double timeoutSeconds,
                                       std::optional<QByteArray> input, HelperCompletionHandler completion) {
    HelperRequest request(arguments, timeoutSeconds, std::move(input));
    // Finished runs are dropped as new ones start, so the list stays as long as the runs in flight.
    calls_.removeIf([](const HelperCall& call) { return call.isFinished(); });
    HelperCall call = services_.helper.run(request, this, std::move(completion));
    calls_.append(call);
    return call;
}

void SessionChatState::appendMessage(SessionChatMessage::Role role, const QString& text) {
    QList<SessionChatMessage> messages = chatMessages.get();
    messages.append(SessionChatMessage(role, text));
    chatMessages.set(std::move(messages));
}

void SessionChatState::resetSessionChat() {
    clearChatQueue();
    stopChatPoll();
    // A send still out for the session open before must not unlock the next session's Send.
    ++sendGeneration_;
    chatDraft.set(QString());
    chatMessages.set({});
    chatBinding.set(std::nullopt);
    chatVerdict.set(std::nullopt);
    chatRefusal.set(std::nullopt);
    chatSupplement.set(std::nullopt);
    chatChangedRevision.set(std::nullopt);
    chatSending.set(false);
    chatPolling.set(false);
    chatCautionPending.set(false);
    chatRetryAvailable.set(false);
    chatForkAvailable.set(false);
    chatForkOperation_ = QUuid::createUuid();
    chatForking.set(false);
    // The stored record stays, so reopening the session resumes a turn that was still open.
    chatPendingTurn_.reset();
    chatDidReattach_ = false;
    chatCautionAcknowledged_ = false;
    chatVerdictUnknown_ = false;
    chatParkHint.set(std::nullopt);
    chatParkReason_.reset();
    lastAttachRefusalReason_.reset();
}

void SessionChatState::clearChatQueue() {
    queueCall_.cancel();
    queueCall_ = HelperCall();
    queueTicker_.cancel();
    chatQueuedTurns.set({});
    chatQueueNote.set(std::nullopt);
    chatEditingTurn.set(std::nullopt);
    chatDraftBeforeEdit_.clear();
}

void SessionChatState::loadChatQueue() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row) return;
    queueCall_.cancel();
    queueCall_ = queue_.fetchQueuedTurns(*row, this, [this, row](const std::optional<QList<QueuedSessionTurn>>& turns) {
        // A failed load keeps what is shown and ends the ticker chain.
        if (!turns || !isOpen(*row)) return;
        QList<QueuedSessionTurn> shown;
        QSet<QString> listed;
        for (const QueuedSessionTurn& turn : *turns) {
            listed.insert(turn.clientTurnId);
            if (turn.showsInQueue()) shown.append(turn);
        }
        chatQueuedTurns.set(shown);
        queue_.pruneQueuedPromptLedger(*row, listed);
        armChatQueueTicker();
    });
}

void SessionChatState::armChatQueueTicker() {
    queueTicker_.cancel();
    if (chatQueuedTurns.get().isEmpty() || !list_.openClaudeRow.get()) return;
    queueTicker_ = services_.timers.schedule(15, this, [this] { loadChatQueue(); });
}

qsizetype SessionChatState::waitingQueuedTurns() const {
    qsizetype waiting = 0;
    for (const QueuedSessionTurn& turn : chatQueuedTurns.get()) waiting += turn.isWaiting() ? 1 : 0;
    return waiting;
}

std::optional<QString> SessionChatState::chatSupplementLine(const QString& reason, const QString&) {
    if (reason == QLatin1String("native_target_busy"))
        return QStringLiteral("It frees itself within 30 minutes. Detaching is not available in Control yet.");
    if (reason == QLatin1String("native_target_fenced"))
        return QStringLiteral("Fences can be released from the Fences card in this panel.");
    return std::nullopt;
}

bool SessionChatState::chatCopyRecommendsFork(const QString& copy) {
    return copy.contains(QLatin1String("fork"), Qt::CaseInsensitive);
}


void SessionChatState::refreshChatTranscript() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row) return;
    chatChangedRevision.set(std::nullopt);
    chatRefusal.set(std::nullopt);
    detail_.fetchClaudeSessionDetail(*row);
}
