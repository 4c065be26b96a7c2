#pragma once
// What the coding-session chat shows when a posted turn is refused or a message parked: a changed
// thread offers continue-anyway, a busy thread parks the same turn or offers Retry, everything else
// shows the server's copy; a parked message joins the chat with its place in the queue. A refusal a
// fresh binding mends is the send's own. Main thread only.

#include <QString>
#include <functional>

#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_queue.h"
#include "models/json/json_value.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_chat.h"

class SessionChatState;
class SessionListState;

class SessionChatRefusals final {
public:
    using Done = std::function<void()>;

    // `list` may still be under construction: it is only used once the chat runs.
    SessionChatRefusals(SessionChatState& chat, SessionChatContext& context, SessionChatQueue& queue,
                        SessionListState& list)
        : chat_(chat), context_(context), queue_(queue), list_(list) {}
    SessionChatRefusals(const SessionChatRefusals&) = delete;
    SessionChatRefusals& operator=(const SessionChatRefusals&) = delete;

    // The post of `turn` was refused for `reason`, with the server's `details`.
    void handle(const ClaudeSession& row, const SessionChatPendingTurn& turn, const QString& reason,
                const JSONObject& details, Done done);
    // The message waits in the queue: the chat shows it with the park's status line.
    void noteParked(const ClaudeSession& row, const QString& prompt, const SessionSendPhase& phase, Done done);

private:
    SessionChatState& chat_;
    SessionChatContext& context_;
    SessionChatQueue& queue_;
    SessionListState& list_;
};
