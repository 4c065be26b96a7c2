// The message card's, its send button's and its queue's decisions.
#include "pet/views/rules/pet_message_card_rules.h"

QString petComposerPlaceholder(const QString& provider) {
    if (provider == QLatin1String("codex")) return QStringLiteral("Message this Codex session…");
    if (provider == QLatin1String("cursor")) return QStringLiteral("Message this Cursor session…");
    return QStringLiteral("Message this Claude session…");
}

PetStatusTint petComposerStatusTint(const SessionSendPhase& phase) {
    switch (phase.kind()) {
    case SessionSendPhase::Kind::landed:
    case SessionSendPhase::Kind::queued:
        return PetStatusTint::green;
    case SessionSendPhase::Kind::failed:
    case SessionSendPhase::Kind::blocked:
        return PetStatusTint::amber;
    // Named instead of left to a default, so a compiler that checks enum switches can point out a
    // kind added later.
    case SessionSendPhase::Kind::idle:
    case SessionSendPhase::Kind::sending:
        break;
    }
    return PetStatusTint::secondary;
}

bool petDraftSendable(const QString& draft, const SessionSendPhase& phase) {
    // Trimming serves only the test; the draft itself is not changed. The sending and accepted
    // phases are not looked at here, so petSendButtonLook() rules them out before it asks.
    return !phase.isBlocked() && !draft.trimmed().isEmpty();
}

PetComposerLook petComposerLook(const PetComposerFacts& facts) {
    PetComposerLook look;
    look.statusLine = facts.phase.statusLine();
    look.statusTint = petComposerStatusTint(facts.phase);
    if (!look.statusLine) look.hintLine = facts.hint;
    look.queueNote = facts.queueNote;
    look.sentBubble = facts.sentText;
    look.accepted = facts.phase.accepted();
    // Only sending and blocked lock the field. Acceptance is not consulted here, though it does
    // stop the send button.
    look.fieldEnabled = !facts.phase.isSending() && !facts.phase.isBlocked();
    look.placeholder =
        facts.editing ? QStringLiteral("Edit the queued message…") : petComposerPlaceholder(facts.provider);
    look.fieldHelp = facts.editing
                         ? QStringLiteral("Return replaces the queued message. Escape keeps it as it was.")
                         : QStringLiteral("Return sends. Alt+Return starts a new line. Escape closes.");
    // Editing is tested before focus, so a focused field that holds a queued message keeps the
    // editing outline.
    look.outline = facts.editing        ? PetFieldOutline::editing
                   : facts.fieldFocused ? PetFieldOutline::focused
                                        : PetFieldOutline::line;
    look.showsFailureLink = facts.phase.kind() == SessionSendPhase::Kind::failed;
    return look;
}

PetSendButtonLook petSendButtonLook(const SessionSendPhase& phase, const QString& draft) {
    // The order matters: a phase in flight shows the ring before acceptance is considered. Both
    // early returns are unclickable whatever the draft holds, and only the last one asks whether
    // it can be sent.
    if (phase.isSending()) return {PetSendFace::ring, false, QStringLiteral("Sending"), QStringLiteral("Sending…")};
    if (phase.accepted())
        return {PetSendFace::check, false, QStringLiteral("Sent"), QStringLiteral("The session has it.")};
    return {PetSendFace::plane, petDraftSendable(draft, phase), QStringLiteral("Send message"),
            QStringLiteral("Send (Return)")};
}

PetQueueLook petQueueLook(const QList<QueuedSessionTurn>& turns, const std::optional<QString>& expandedID,
                          const std::optional<QString>& editingID,
                          const std::function<bool(const QueuedSessionTurn&)>& hasFullText) {
    PetQueueLook look;
    qsizetype waiting = 0;
    // Counted over all turns, not just the rows shown, because both the header and the overflow
    // link need the full number.
    for (const QueuedSessionTurn& turn : turns) waiting += turn.isWaiting() ? 1 : 0;
    qsizetype waitingShown = 0;
    for (const QueuedSessionTurn& turn : QueuedSessionTurn::cardRows(turns)) {
        PetQueuedRowLook row;
        row.turn = turn;
        // An empty optional equals no string, so without an expanded or editing id no row is
        // unfolded or edited, not even one whose id is empty.
        row.unfolded = expandedID == turn.clientTurnId;
        row.editing = editingID == turn.clientTurnId;
        row.stateLabel = row.editing ? QStringLiteral("Editing") : turn.stateLine();
        // Same precedence as the label above: a row being edited stays amber even if its turn is
        // already delivering.
        row.stateTint = row.editing            ? PetQueueTint::amber
                        : turn.isDelivering() ? PetQueueTint::green
                                              : PetQueueTint::accent;
        row.showsCancel = turn.isWaiting();
        // hasFullText is asked only about an unfolded row. It must hold a callable by then, since
        // calling an empty std::function throws.
        row.showsPreviewNote = row.unfolded && !hasFullText(turn);
        row.showsEdit = row.unfolded && turn.isWaiting();
        row.textHelp = row.unfolded ? QStringLiteral("Fold") : QStringLiteral("Show the whole message");
        row.textAccessibleName =
            row.unfolded ? QStringLiteral("Fold queued message") : QStringLiteral("Show the whole queued message");
        waitingShown += turn.isWaiting() ? 1 : 0;
        look.rows.append(row);
    }
    // Without rows the header and link stay unset too, so the caller can take empty rows as
    // nothing to draw.
    if (look.rows.isEmpty()) return look;
    look.header = QStringLiteral("QUEUED ") + QString::number(waiting);
    // With 5 waiting turns of which 3 are shown, the header reads "QUEUED 5" and the link "2 more
    // in the session view". Delivering rows take part in neither number.
    if (waitingShown < waiting)
        look.overflowLink = QString::number(waiting - waitingShown) + QStringLiteral(" more in the session view");
    return look;
}
