#pragma once
// Opening a session's chat: the gate that says whether it can be continued from here, the draft a
// replacement left unsent for it, picking up the stored pending turn, and the attachability probe
// whose verdict the send reads. Whether the session's queue is to be loaded is the opening's
// answer, which the chat acts on. Main thread only.

#include <QHash>
#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/sessions/session_chat_context.h"
#include "controller/sessions/session_chat_poll.h"
#include "models/sessions/claude_session.h"

class SessionChatState;

class SessionChatOpening final {
public:
    SessionChatOpening(SessionChatState& chat, const ControllerServices& services, CoreState& core,
                       SessionChatContext& context, SessionChatPoll& poll)
        : chat_(chat), services_(services), core_(core), context_(context), poll_(poll) {}
    SessionChatOpening(const SessionChatOpening&) = delete;
    SessionChatOpening& operator=(const SessionChatOpening&) = delete;

    // Nothing when the session can be continued from here, else the sentence that says why not.
    std::optional<QString> gateMessage(const ClaudeSession& row) const;
    // True when the session can be continued from here, so that its queue is worth loading.
    [[nodiscard]] bool prepare(const ClaudeSession& row);
    // The probe failed: whether someone else holds the thread is unknown, so the next send asks.
    bool verdictUnknown() const { return verdictUnknown_; }
    void reset() { verdictUnknown_ = false; }
    // A replacement that ended unsent after its session was left: the text and the note go back
    // to that session's draft when it is next opened.
    void returnDraft(const QString& sessionKey, const QString& text, const QString& note) {
        returnedDrafts_.insert(sessionKey, {text, note});
    }

private:
    void probeAttachability(const ClaudeSession& row);

    SessionChatState& chat_;
    const ControllerServices& services_;
    CoreState& core_;
    SessionChatContext& context_;
    SessionChatPoll& poll_;
    bool verdictUnknown_ = false;
    struct ReturnedDraft {
        QString text;
        QString note;
    };
    QHash<QString, ReturnedDraft> returnedDrafts_;
};
