#pragma once
// What every part of the coding-session chat shares: whether a session is still the one open in
// the detail pane, the wall clock in seconds, the helper runs that outlive a reset (kept so that
// the chat's end stops them), the one pending turn, also stored in the preferences so that a
// reopened session resumes following it, and the generation of the send, retry or replace that
// holds `chatSending`. Main thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_chat.h"

class SessionListState;

class SessionChatContext final {
public:
    static inline const QString pendingTurnKey = QStringLiteral("sessionChatPendingTurn");

    // `owner` is the chat, which every helper answer needs alive, and `sending` its chatSending;
    // `list` may still be under construction.
    SessionChatContext(const ControllerServices& services, SessionListState& list, QObject& owner,
                       Published<bool>& sending)
        : services_(services), list_(list), owner_(owner), sending_(sending) {}
    ~SessionChatContext();
    SessionChatContext(const SessionChatContext&) = delete;
    SessionChatContext& operator=(const SessionChatContext&) = delete;

    bool isOpen(const ClaudeSession& row) const;
    double nowSeconds() const;
    HelperCall runHelper(const QStringList& arguments, double timeoutSeconds, std::optional<QByteArray> input,
                         HelperCompletionHandler completion);
    // A run started elsewhere, kept so that the chat's end stops it too.
    void keep(const HelperCall& call);

    const std::optional<SessionChatPendingTurn>& pendingTurn() const { return pendingTurn_; }
    // The turn followed from here on, stored so that a reopened session resumes it.
    void persistPendingTurn(const SessionChatPendingTurn& turn);
    // A turn already stored, followed again.
    void resumePendingTurn(const SessionChatPendingTurn& turn) { pendingTurn_ = turn; }
    // No turn followed here; the stored one stays for the session's next opening.
    void forgetPendingTurn() { pendingTurn_.reset(); }
    // The turn has ended: neither followed nor stored.
    void clearPendingTurn();

    // A send, retry or replace sets chatSending and clears it only while its generation is the
    // current one, so a send ending for a closed session cannot unlock the next one's Send.
    quint64 beginSend() {
        sending_.set(true);
        return ++sendGeneration_;
    }
    bool isCurrentSend(quint64 generation) const { return generation == sendGeneration_; }
    void endSend(quint64 generation) {
        if (generation == sendGeneration_) sending_.set(false);
    }
    // A send still out for the session open before must not unlock the next session's Send.
    void outdateSends() { ++sendGeneration_; }

private:
    const ControllerServices& services_;
    SessionListState& list_;
    QObject& owner_;
    Published<bool>& sending_;
    std::optional<SessionChatPendingTurn> pendingTurn_;
    // Runs that outlive a reset (probe, attach, send, reply) are kept so the destructor can end them.
    QList<HelperCall> calls_;
    quint64 sendGeneration_ = 0;
};
