#pragma once
// The pet's message card as the views read it: the session it writes to (none while the card is
// closed), its draft, the phase of its last send and that send's text, its hint line, and the
// target's queue with its note, the unfolded row and the turn being edited; and what only the
// card's own operations keep (the target's park reason, the draft an edit put aside). The pet's
// composer, send and queue write them; a fresh model has an empty, closed card. Main thread only.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/model_state.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"
#include "models/sessions/session_chat.h"

class PetMessageCardState final : public ModelState {
public:
    explicit PetMessageCardState(QObject* parent = nullptr) : ModelState(parent) {}

    Published<std::optional<ClaudeSession>> petComposeTarget{*this, std::nullopt};
    Published<QString> petComposeDraft{*this, QString()};
    Published<SessionSendPhase> petSendPhase{*this, SessionSendPhase::idle()};
    Published<std::optional<QString>> petSentText{*this, std::nullopt};
    Published<std::optional<QString>> petComposeHint{*this, std::nullopt};
    Published<QList<QueuedSessionTurn>> petQueuedTurns{*this, {}};
    Published<std::optional<QString>> petQueueNote{*this, std::nullopt};
    Published<std::optional<QString>> petExpandedTurnID{*this, std::nullopt};
    Published<std::optional<QueuedSessionTurn>> petEditingTurn{*this, std::nullopt};
    // Beside a failed phase: the server could not tell whether the message landed, so the sent
    // text stays shown instead of returning to the draft, where a second Return could send it twice.
    Published<bool> petSendMayHaveLanded{*this, false};
    // Whether the card is open on `session`: the card's answers apply only while it is.
    bool isPetComposeTarget(const ClaudeSession& session) const {
        return petComposeTarget.get() && petComposeTarget.get()->id == session.id;
    }

    // The compose target's attach refusal when it is one that parks messages instead of sending.
    const std::optional<QString>& petComposeParkReason() const { return petComposeParkReason_; }
    void setPetComposeParkReason(std::optional<QString> reason) { petComposeParkReason_ = std::move(reason); }
    // The card's draft from before a queued turn's text replaced it for editing.
    const QString& petDraftBeforeEdit() const { return petDraftBeforeEdit_; }
    void setPetDraftBeforeEdit(QString draft) { petDraftBeforeEdit_ = std::move(draft); }

private:
    std::optional<QString> petComposeParkReason_;
    QString petDraftBeforeEdit_;
};
