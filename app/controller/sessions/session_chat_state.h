#pragma once
// The chat with the open coding session: the members the views read, and the parts that act on
// them, one concern each over the context they share: opening the chat (gate, stored pending turn,
// attachability probe), sending a turn, the refusals that follow, Retry and continue-anyway, the
// session's queue, polling a sent turn to its end, and the fork. The state always belongs to the
// session open in the detail pane; every late helper answer is applied only while its session is
// still the open one. Main thread only.

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_fork.h"
#include "controller/sessions/session_chat_hooks.h"
#include "controller/sessions/session_chat_open.h"
#include "controller/sessions/session_chat_poll.h"
#include "controller/sessions/session_chat_queue.h"
#include "controller/sessions/session_chat_refusals.h"
#include "controller/sessions/session_chat_retry.h"
#include "controller/sessions/session_chat_send.h"
#include "controller/sessions/session_queue_operations.h"
#include "controller/status/status_refresh.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"

class SessionListState;
class SessionDetailState;

class SessionChatState final : public ModelState, public SessionChatHooks {
public:
    // A pending turn older than this, counted from its send, is no longer followed.
    static constexpr double chatPollCeiling = 1320;
    // Consecutive poll passes without a real answer after which the poll stops and offers Retry.
    static constexpr int unansweredPassLimit = 5;
    static constexpr qsizetype promptGraphemeLimit = 32000;

    static inline const QString updateServerSentence =
        QStringLiteral("Update the Kiv server to continue a thread from here.");
    static inline const QString threadsOffSentence = QStringLiteral("Continue agent threads is off in Settings.");
    static inline const QString tooLongSentence =
        QStringLiteral("That message is too long for one turn (32,000 characters max).");
    static inline const QString attachFailedSentence = QStringLiteral("KIV could not attach to this thread.");
    static inline const QString ambiguousSentence =
        QStringLiteral("KIV cannot tell whether this turn landed. Check the transcript before sending again.");
    static inline const QString ceilingSentence = QStringLiteral(
        "KIV can no longer tell whether this turn is running. Check the transcript above before sending again.");
    static inline const QString turnRefusedSentence = QStringLiteral("The turn was refused.");
    static inline const QString turnDidNotLandSentence = QStringLiteral("The turn did not land.");
    static inline const QString completedSentence =
        QStringLiteral("The turn completed. The reply is in the transcript above.");

    // list and detail may still be under construction: they are only used once the chat runs.
    SessionChatState(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                     SessionListState& list, SessionDetailState& detail, QObject* parent = nullptr);
    ~SessionChatState() override;

    Published<QString> chatDraft{*this, QString()};
    Published<QList<SessionChatMessage>> chatMessages{*this, {}};
    Published<std::optional<SessionChatBinding>> chatBinding{*this, std::nullopt};
    Published<std::optional<SessionChatVerdict>> chatVerdict{*this, std::nullopt};
    Published<std::optional<QString>> chatRefusal{*this, std::nullopt};
    Published<std::optional<QString>> chatSupplement{*this, std::nullopt};
    Published<bool> chatSending{*this, false};
    Published<bool> chatPolling{*this, false};
    Published<std::optional<QString>> chatChangedRevision{*this, std::nullopt};
    Published<bool> chatCautionPending{*this, false};
    Published<bool> chatRetryAvailable{*this, false};
    Published<bool> chatForkAvailable{*this, false};
    Published<bool> chatForking{*this, false};
    Published<std::optional<QString>> chatParkHint{*this, std::nullopt};
    Published<QList<QueuedSessionTurn>> chatQueuedTurns{*this, {}};
    Published<std::optional<QString>> chatQueueNote{*this, std::nullopt};
    Published<std::optional<QueuedSessionTurn>> chatEditingTurn{*this, std::nullopt};

    // The seam of the session list and detail pane.
    void resetSessionChat() override;
    void prepareSessionChat(const ClaudeSession& row) override {
        if (opening_.prepare(row)) queue_.load();
    }
    void loadChatQueue() override { queue_.load(); }
    qsizetype waitingQueuedTurns() const override { return queue_.waitingTurns(); }

    // Nothing when the session can be continued from here, else the sentence that says why not.
    std::optional<QString> sessionChatGateMessage(const ClaudeSession& row) const { return opening_.gateMessage(row); }

    // Sends the draft, or while a queued turn is being edited replaces it.
    void sendChatMessage();
    void confirmChatCaution();
    void cancelChatCaution() { chatCautionPending.set(false); }
    // The pending turn sent again unchanged; continue-anyway also acknowledges the changed revision.
    void retryChatTurn() { retry_.retry(); }
    void continueChatAnyway() { retry_.continueAnyway(); }
    // The open session's queue.
    void cancelChatQueuedTurn(const QueuedSessionTurn& turn) { queue_.cancelTurn(turn); }
    void beginEditingChatTurn(const QueuedSessionTurn& turn) { queue_.beginEditing(turn); }
    void cancelEditingChatTurn() { queue_.cancelEditing(); }
    void replaceChatQueuedTurn() { queue_.replaceTurn(); }

    // The typed message, else the prompt of the turn the thread refused.
    QString chatForkPrompt() const { return fork_.prompt(); }
    void forkChatThread() { fork_.forkThread(); }
    // Reloads the open session's transcript and clears the refusal and changed revision.
    void refreshChatTranscript() { poll_.reloadTranscript(); }

    // The refusal reasons that say a binding is gone, so a fresh attach may post the turn again.
    static const QSet<QString>& chatReattachReasons() { return SessionChatSend::reattachReasons(); }
    // The binding cache shared with every other sender: an expired entry is removed when asked for.
    std::optional<SessionChatBinding> cachedBinding(const ClaudeSession& row) { return send_.cachedBinding(row); }
    void rememberBinding(const ClaudeSession& row, const SessionChatBinding& binding) {
        send_.rememberBinding(row, binding);
    }
    void forgetBinding(const ClaudeSession& row) { send_.forgetBinding(row); }
    static std::optional<QString> chatSupplementLine(const QString& reason, const QString&) {
        if (reason == QLatin1String("native_target_busy"))
            return QStringLiteral("It frees itself within 30 minutes. Detaching is not available in Control yet.");
        if (reason == QLatin1String("native_target_fenced"))
            return QStringLiteral("Fences can be released from the Fences card in this panel.");
        return std::nullopt;
    }
    static bool chatCopyRecommendsFork(const QString& copy) {
        return copy.contains(QLatin1String("fork"), Qt::CaseInsensitive);
    }

    const std::optional<SessionChatPendingTurn>& chatPendingTurn() const { return context_.pendingTurn(); }
    // The attach refusal of the open session when it is one that parks messages instead of sending.
    const std::optional<QString>& chatParkReason() const { return chatParkReason_; }
    void setChatParkReason(std::optional<QString> reason) { chatParkReason_ = std::move(reason); }
    const QUuid& chatForkOperation() const { return fork_.operation(); }
    bool chatCautionAcknowledged() const { return send_.cautionAcknowledged(); }
    const QHash<QString, SessionChatBinding>& sessionBindings() const { return send_.bindings(); }
    SessionQueueOperations& queueOperations() { return queue_.operations(); }
    // One line more of the chat shown below the transcript.
    void appendMessage(SessionChatMessage::Role role, const QString& text) {
        QList<SessionChatMessage> messages = chatMessages.get();
        messages.append(SessionChatMessage(role, text));
        chatMessages.set(std::move(messages));
    }

private:
    SessionChatContext context_;
    SessionChatPoll poll_;
    SessionChatFork fork_;
    SessionChatOpening opening_;
    SessionChatQueue queue_;
    SessionChatRefusals refusals_;
    SessionChatSend send_;
    SessionChatRetry retry_;

    std::optional<QString> chatParkReason_;
};
