// The chat's parts composed, its reset, and Send going to the queue's replace while a queued turn is
// edited (a replacement that finds the thread free comes back to the send alone).
#include "controller/sessions/session_chat_state.h"

SessionChatState::SessionChatState(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                                   SessionListState& list, SessionDetailState& detail, QObject* parent)
    : ModelState(parent),
      context_(services, list, *this, chatSending),
      poll_(*this, services, context_, list, detail),
      fork_(*this, context_, poll_, list, detail),
      opening_(*this, services, core, context_, poll_),
      queue_(*this, services, context_, opening_, list),
      refusals_(*this, context_, queue_, list),
      send_(*this, statusRefresh, context_, poll_, opening_, queue_, refusals_, list),
      retry_(*this, context_, send_, list) {
    // Straight to the send, never back to the replace: the queue signals only with no edit open.
    connect(&queue_, &SessionChatQueue::replacementFoundThreadFree, this, [this] { send_.send(); });
}

SessionChatState::~SessionChatState() {
    poll_.stop();
    queue_.clear();
}

void SessionChatState::resetSessionChat() {
    queue_.clear();
    poll_.stop();
    context_.outdateSends();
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
    fork_.reset();
    chatForking.set(false);
    // The stored record stays, so reopening the session resumes a turn that was still open.
    context_.forgetPendingTurn();
    send_.reset();
    opening_.reset();
    chatParkHint.set(std::nullopt);
    chatParkReason_.reset();
}

void SessionChatState::sendChatMessage() {
    if (chatEditingTurn.get()) return queue_.replaceTurn();
    send_.send();
}

void SessionChatState::confirmChatCaution() {
    send_.acknowledgeCaution();
    chatCautionPending.set(false);
    sendChatMessage();
}
