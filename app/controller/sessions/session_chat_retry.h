#pragma once
// Retry and continue anyway in the coding-session chat: the stored pending turn posted again
// unchanged, the second also acknowledging the thread's changed revision. Main thread only.

#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_send.h"

class SessionChatState;
class SessionListState;

class SessionChatRetry final {
public:
    // `list` may still be under construction: it is only used once the chat runs.
    SessionChatRetry(SessionChatState& chat, SessionChatContext& context, SessionChatSend& send, SessionListState& list)
        : chat_(chat), context_(context), send_(send), list_(list) {}
    SessionChatRetry(const SessionChatRetry&) = delete;
    SessionChatRetry& operator=(const SessionChatRetry&) = delete;

    void retry();
    void continueAnyway();

private:
    SessionChatState& chat_;
    SessionChatContext& context_;
    SessionChatSend& send_;
    SessionListState& list_;
};
