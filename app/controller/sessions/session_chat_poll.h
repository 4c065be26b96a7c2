#pragma once
// Following a sent turn of the coding-session chat to its end: one pass every 2 seconds while the
// turn is young, every 10 after, until the server settles it, the ceiling passes, or too many
// passes in a row got no real answer; then the reply, and the transcript's reload (which the
// chat's Refresh asks for too). Ages count from the send on the wall clock, so a sleeping machine cannot stretch
// them. Main thread only.

#include <QObject>
#include <functional>

#include "controller/core/controller_services.h"
#include "controller/sessions/session_chat_context.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_chat.h"

class SessionChatState;
class SessionDetailState;
class SessionListState;

class SessionChatPoll final {
public:
    // `list` and `detail` may still be under construction: they are only used once the chat runs.
    SessionChatPoll(SessionChatState& chat, const ControllerServices& services, SessionChatContext& context,
                    SessionListState& list, SessionDetailState& detail)
        : chat_(chat), services_(services), context_(context), list_(list), detail_(detail) {}
    SessionChatPoll(const SessionChatPoll&) = delete;
    SessionChatPoll& operator=(const SessionChatPoll&) = delete;

    void start(const ClaudeSession& row, const SessionChatPendingTurn& turn);
    // A new poll or a reset moves on: every later pass and answer of this one is dropped.
    void stop();
    // The turn completed: the pending turn ends and its reply (or a sentence) joins the chat.
    void finishTurn(const ClaudeSession& row, std::function<void()> done);
    // Reloads the open session's transcript and clears the refusal and changed revision.
    void reloadTranscript();

private:
    void schedulePollStep(const ClaudeSession& row, const SessionChatPendingTurn& turn, quint64 generation);
    void pollTurnOnce(const ClaudeSession& row, const SessionChatPendingTurn& turn, quint64 generation);

    SessionChatState& chat_;
    const ControllerServices& services_;
    SessionChatContext& context_;
    SessionListState& list_;
    SessionDetailState& detail_;
    // The poll loop: its generation, its timer and its helper run.
    quint64 generation_ = 0;
    TimerHandle timer_;
    HelperCall call_;
    int unansweredPasses_ = 0;
};
