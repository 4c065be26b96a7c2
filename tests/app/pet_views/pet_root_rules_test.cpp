// Which pieces the pet's root stacks and when the pills may show, with its width and lengths at
// several pet sizes.
#include <gtest/gtest.h>

#include "models/pet/pet_panel_placement.h"
#include "pet/views/rules/session_pet_root_rules.h"

namespace {

using Item = PetRootItem;

// Feeds plain facts about the pet into the root's rules and compares the stacked pieces, the pill
// visibility, the panel width and the button label. No widget is created, and each case starts
// from its own facts. The order of the stack matters as much as its content, because whole lists
// are compared.
TEST(PetRootRulesTest, StackHoldsOnlyThePiecesThatHaveSomethingToShow) {
    struct StackCase {
        const char* name;
        PetRootFacts facts;
        QList<Item> items;
    };
    PetRootFacts nothing;
    nothing.sessionsOpen = true;
    // An open session list with nothing in it is left out, but one dismissed session is enough to
    // bring it back.
    PetRootFacts dismissedOnly = nothing;
    dismissedOnly.dismissedCount = 1;
    PetRootFacts emptyFinished;
    emptyFinished.finishedOpen = true;
    PetRootFacts both;
    both.sessionsOpen = both.finishedOpen = true;
    both.sessionCount = 2;
    both.finishedCount = 1;
    both.composing = true;
    PetRootFacts speech;
    speech.terminalHint = QStringLiteral("Open in iTerm");
    speech.notice = QStringLiteral("Sent.");
    PetRootFacts emptySpeech;
    // Texts that are set but empty must count like texts that were never set.
    emptySpeech.terminalHint = QString();
    emptySpeech.notice = QString();
    const StackCase cases[] = {
        {"nothing to list", nothing, {Item::sprite, Item::ledger}},
        {"only dropped sessions", dismissedOnly, {Item::sessionList, Item::sprite, Item::ledger}},
        {"empty finished list", emptyFinished, {Item::sprite, Item::ledger}},
        {"both lists and the card",
         both,
         {Item::sessionList, Item::finishedList, Item::closeAll, Item::composerCard, Item::sprite, Item::ledger}},
        {"hint above notice", speech, {Item::terminalHint, Item::notice, Item::sprite, Item::ledger}},
        {"empty texts", emptySpeech, {Item::sprite, Item::ledger}},
    };
    for (const StackCase& c : cases) EXPECT_EQ(SessionPetRootRules::items(c.facts), c.items) << c.name;
}

TEST(PetRootRulesTest, PillsShowOnHoverOrAnOpenListOnlyWhenThereIsSomethingToReveal) {
    PetRootFacts facts;
    facts.hoverRevealed = true;
    // Hovering alone is not enough while there are no sessions to reveal.
    EXPECT_FALSE(SessionPetRootRules::revealArmed(facts));
    EXPECT_FALSE(SessionPetRootRules::showPills(facts));
    facts.dismissedCount = 1;
    EXPECT_TRUE(SessionPetRootRules::showPills(facts));
    facts.hoverRevealed = false;
    EXPECT_FALSE(SessionPetRootRules::showPills(facts));
    // The hover is off, so the open list alone now keeps the pills showing.
    facts.finishedOpen = true;
    EXPECT_TRUE(SessionPetRootRules::pinnedList(facts));
    EXPECT_TRUE(SessionPetRootRules::showPills(facts));
}

TEST(PetRootRulesTest, OnlyListsAndTheCardAreRevealed) {
    for (Item item : {Item::sessionList, Item::finishedList, Item::closeAll, Item::composerCard})
        EXPECT_TRUE(SessionPetRootRules::revealed(item));
    for (Item item : {Item::terminalHint, Item::notice, Item::sprite, Item::ledger})
        EXPECT_FALSE(SessionPetRootRules::revealed(item));
}

TEST(PetRootRulesTest, WidthIsTheFloorOrTheSpriteBoxWithItsRoomAtEachSize) {
    struct WidthCase {
        int pixels;
        double viewport;
        double width;
    };
    // Both parts scale with the pet: a floor of 392 and a room of 36 at 64 pixels. A viewport of
    // 400 gives 400 + 36 = 436, while 300 gives 336 and falls back to 392. At 128 pixels, 800 + 72
    // = 872 beats the floor of 784.
    const WidthCase cases[] = {{64, 400, 436}, {64, 300, 392}, {32, 100, 196}, {128, 400, 784}, {128, 800, 872}};
    for (const WidthCase& c : cases) {
        const PetSize size{PetSizePreset::custom, c.pixels};
        EXPECT_EQ(PetPanelPlacement::width(size, QSizeF(c.viewport, 10)), c.width) << c.pixels << " " << c.viewport;
    }
    const PetSize small{PetSizePreset::custom, 32};
    EXPECT_EQ(small.length(10), 5);
    // Half of 9 would be 4.5, so unlike plain lengths the type size stops at a lower bound.
    EXPECT_EQ(small.typeSize(9), 8);
}

TEST(PetRootRulesTest, CloseAllNamesTheCountInTheSameWordsForOne) {
    EXPECT_EQ(SessionPetRootRules::closeAllLabel(1), QStringLiteral("Close all 1 finished sessions"));
    EXPECT_EQ(SessionPetRootRules::closeAllLabel(12), QStringLiteral("Close all 12 finished sessions"));
}

}  // namespace
