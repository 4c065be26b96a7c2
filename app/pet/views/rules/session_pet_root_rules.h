#pragma once
// Which pieces the pet's root view stacks, from top to bottom: plain rules over the model's pet
// state, so that the layout is tested without a window. Its width is the panel's
// (PetPanelPlacement::width).

#include <QList>
#include <QString>
#include <optional>

#include "models/pet/pet_appearance.h"

// The root's stack, top to bottom.
enum class PetRootItem { sessionList, finishedList, closeAll, composerCard, terminalHint, notice, sprite, ledger };

struct PetRootFacts {
    bool sessionsOpen = false;   // the session list is asked for
    bool finishedOpen = false;   // the finished list is asked for
    bool hoverRevealed = false;  // the pointer rests on the pet
    int sessionCount = 0;
    int dismissedCount = 0;
    int finishedCount = 0;
    bool composing = false;  // the message card has a target
    std::optional<QString> terminalHint;
    std::optional<QString> notice;
};

namespace SessionPetRootRules {

inline const QString closeAllHelp = QStringLiteral("Clear the finished list. The sessions themselves are untouched.");

// One of the two lists is open.
bool pinnedList(const PetRootFacts& facts);
bool revealActive(const PetRootFacts& facts);
// There is something to reveal: sessions, finished entries or dropped sessions.
bool revealArmed(const PetRootFacts& facts);
bool showPills(const PetRootFacts& facts);
QList<PetRootItem> items(const PetRootFacts& facts);
// Lists and cards fade and rise in; the speech texts, sprite and ledger do not.
bool revealed(PetRootItem item);

// "Close all N finished sessions", the same words for one.
QString closeAllLabel(int finishedCount);

}  // namespace SessionPetRootRules
