#pragma once
// What the session list and the detail pane ask of the coding-session chat: clear the chat of the
// session open before, prepare the chat of the session just opened, and reload the open session's
// queued turns when the list's count of them disagrees. The chat fills this seam; until it does the
// model uses NoSessionChat, which holds no queued turns and does nothing.

#include "models/sessions/claude_session.h"

class SessionChatHooks {
public:
    virtual ~SessionChatHooks() = default;
    virtual void resetSessionChat() = 0;
    virtual void prepareSessionChat(const ClaudeSession& row) = 0;
    // Reloads the open session's queued turns; returns at once.
    virtual void loadChatQueue() = 0;
    // How many of the open session's queued turns the chat holds as waiting.
    virtual qsizetype waitingQueuedTurns() const = 0;
};

class NoSessionChat final : public SessionChatHooks {
public:
    void resetSessionChat() override {}
    void prepareSessionChat(const ClaudeSession&) override {}
    void loadChatQueue() override {}
    qsizetype waitingQueuedTurns() const override { return 0; }
};
