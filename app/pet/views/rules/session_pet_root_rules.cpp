/*
 * Builds the pet's stack from flags and counts, appending each piece whose condition holds in
 * top-to-bottom order, so the order of the statements in items is the layout itself.
 */
#include "pet/views/rules/session_pet_root_rules.h"

namespace SessionPetRootRules {

namespace {

// An empty text counts as no text, so it takes no place in the stack.
bool petRootShowsText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

}  // namespace

bool pinnedList(const PetRootFacts& facts) { return facts.sessionsOpen || facts.finishedOpen; }

bool revealActive(const PetRootFacts& facts) { return facts.hoverRevealed || pinnedList(facts); }

// Dropped sessions count too, in line with items, which shows the session list for them alone.
bool revealArmed(const PetRootFacts& facts) {
    return facts.sessionCount > 0 || facts.finishedCount > 0 || facts.dismissedCount > 0;
}

bool showPills(const PetRootFacts& facts) { return revealActive(facts) && revealArmed(facts); }

QList<PetRootItem> items(const PetRootFacts& facts) {
    QList<PetRootItem> shown;
    // The open flag is not enough without something to list, so a flag left on after the last
    // entry is gone shows nothing.
    if (facts.sessionsOpen && (facts.sessionCount > 0 || facts.dismissedCount > 0)) shown << PetRootItem::sessionList;
    if (facts.finishedOpen && facts.finishedCount > 0) shown << PetRootItem::finishedList << PetRootItem::closeAll;
    if (facts.composing) shown << PetRootItem::composerCard;
    if (petRootShowsText(facts.terminalHint)) shown << PetRootItem::terminalHint;
    if (petRootShowsText(facts.notice)) shown << PetRootItem::notice;
    // Added without a condition, so the result is never empty.
    shown << PetRootItem::sprite << PetRootItem::ledger;
    return shown;
}

bool revealed(PetRootItem item) {
    return item == PetRootItem::sessionList || item == PetRootItem::finishedList || item == PetRootItem::closeAll ||
           item == PetRootItem::composerCard;
}

QString closeAllLabel(int finishedCount) {
    return QStringLiteral("Close all %1 finished sessions").arg(finishedCount);
}

}  // namespace SessionPetRootRules
