#pragma once
// The pet card's send: an attach (a cached binding first) and a post, or a park behind the running
// turn; one re-attach when the binding is gone; a park when the post finds the session busy; the
// replacement of a waiting message; and what the card shows once the send settles (or the notice
// over the pet when the card was closed meanwhile). All helper calls of one send carry the same
// client turn id, so the server knows a repeat. Main thread only.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"

class PetMessageCardState;
class PetState;
class SessionChatState;

class PetSend final : public QObject {
    Q_OBJECT

public:
    PetSend(PetState& pet, const ControllerServices& services, SessionChatState& chat,
            PetMessageCardState& card);
    ~PetSend() override;

    struct PetAttachResult {
        bool attached = false;
        SessionChatBinding binding;  // attached
        QString reason;              // failed: the server's reason code, possibly empty
        QString copy;                // failed: the text to show
    };
    struct PetTurnOutcome {
        enum class Kind { settled, park, reattach };
        Kind kind = Kind::settled;
        SessionSendPhase phase = SessionSendPhase::idle();  // settled
        bool mayHaveLanded = false;                         // settled as failed, though it may have gone
        QString copy;                                       // park: the refusal text to fall back on
    };
    static PetTurnOutcome postPetTurnOutcome(const JSONObject& details);
    void sendPetMessage();

    // Every phase change goes through here, so the may-have-landed flag never outlives its phase.
    void setPetSendPhase(const SessionSendPhase& phase, bool mayHaveLanded = false);
    // The text of a replacement that failed after its card closed, for the card's next opening on
    // that session; empty when there is none.
    QString takeReturnedDraft(const QString& sessionID) { return petReturnedDrafts_.take(sessionID); }
    // The card closes a few seconds after an accepted send (when this says acceptedSendShown),
    // unless it is opened or closed meanwhile, or a new send begins.
    void cancelComposeClose() { petComposeCloseTask_.cancel(); }
    // Stops the helper step of the send in flight.
    void cancelSendCall() { petSendCall_.cancel(); }

signals:
    // An accepted send has been shown for its settle time with nothing typed since: the composer,
    // which stands above the send, closes the card.
    void acceptedSendShown();

private:
    HelperCall runPetHelper(const QStringList& arguments, std::optional<QByteArray> input,
                            HelperCompletionHandler completion);
    void performPetSend(const ClaudeSession& session, const QString& prompt);
    void postPetSendWithBinding(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt);
    void postPetSendTurn(const ClaudeSession& session, const SessionChatPendingTurn& turn, bool reattached);
    void attachPetBinding(const ClaudeSession& session, std::function<void(const PetAttachResult&)> done);
    void postPetTurn(const SessionChatPendingTurn& turn, std::function<void(const PetTurnOutcome&)> done);
    void settlePetSend(const ClaudeSession& session, const SessionSendPhase& phase, bool mayHaveLanded = false);
    void parkAfterRefusal(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt,
                          const QString& copy);
    // Parks the message behind the session's running turn and settles the card with what the park
    // answered; a thread found free by then is the caller's to act on.
    void parkPetSend(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt,
                     std::function<void()> whenThreadFree);
    void performPetReplace(const ClaudeSession& session, const QueuedSessionTurn& turn, const QString& prompt);
    void returnPetPrompt(const ClaudeSession& session, const QString& prompt);
    void armPetComposeClose(const ClaudeSession& session);

    PetState& pet_;
    const ControllerServices& services_;
    SessionChatState& chat_;
    PetMessageCardState& card_;
    TimerHandle petComposeCloseTask_;
    // The current helper step of the one send in flight (attach, post, park or cancel).
    HelperCall petSendCall_;
    // A replacement that failed after its card closed: its text, by session id, for the card's next
    // opening on that session.
    QHash<QString, QString> petReturnedDrafts_;
};
