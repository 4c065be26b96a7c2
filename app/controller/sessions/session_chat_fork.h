#pragma once
// Forking a thread of the coding-session chat that will not take a turn: the server copies it into
// a new child thread and runs the message there, and the detail pane opens the child. A fork's
// result applies only while it is still the latest fork of the open session; a reset or a newer
// fork makes it stale. Main thread only.

#include <QString>
#include <QUuid>

#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_poll.h"
#include "models/sessions/claude_session.h"

class SessionChatState;
class SessionDetailState;
class SessionListState;

class SessionChatFork final {
public:
    // `list` and `detail` may still be under construction: they are only used once a fork runs.
    SessionChatFork(SessionChatState& chat, SessionChatContext& context, SessionChatPoll& poll, SessionListState& list,
                    SessionDetailState& detail)
        : chat_(chat), context_(context), poll_(poll), list_(list), detail_(detail) {}
    SessionChatFork(const SessionChatFork&) = delete;
    SessionChatFork& operator=(const SessionChatFork&) = delete;

    // The typed message, else the prompt of the turn the thread refused.
    QString prompt() const;
    void forkThread();
    // Every fork running so far goes stale.
    void reset() { operation_ = QUuid::createUuid(); }
    const QUuid& operation() const { return operation_; }

private:
    void performFork(const ClaudeSession& row, const QString& prompt, const QUuid& operation);

    SessionChatState& chat_;
    SessionChatContext& context_;
    SessionChatPoll& poll_;
    SessionListState& list_;
    SessionDetailState& detail_;
    QUuid operation_ = QUuid::createUuid();
};
