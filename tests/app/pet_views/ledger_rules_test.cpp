// The ledger bar's segments and the pills: their counts, enabled and open states, and what each
// pill does to the two lists.
#include <gtest/gtest.h>

#include "app/pet/pet_model_support.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rules/pet_ledger_rules.h"

namespace {

using Kind = PetLedger::SegmentKind;
using Span = PetLedgerRules::SegmentSpan;
using Lists = PetLedgerRules::ListsState;

// The order is waiting, running, done, which is the order of the bar but not of the pills.
// `unseen` defaults to 0 because it takes no part in the segments.
PetLedger ledgerRulesCounts(int waiting, int running, int done, int unseen = 0) {
    PetLedger ledger;
    ledger.waiting = waiting;
    ledger.running = running;
    ledger.done = done;
    ledger.unseen = unseen;
    return ledger;
}

// A span holds its kind, start, width and drawn width. With 1, 2 and 1 of 4 on a bar of 150, the
// widths are 37.5, 75 and 37.5, and each start adds a gap of 1. The last span therefore begins at
// 114.5 and only 35.5 of it fits.
TEST(PetLedgerRules, SegmentsShareTheBarByCountWithGapsAddedAndTheOverflowClipped) {
    struct Case {
        const char* name;
        PetLedger ledger;
        double bar;
        QList<Span> spans;
    };
    const Case cases[] = {
        {"idle", ledgerRulesCounts(0, 0, 0), 150, {}},
        {"unseen alone draws nothing", ledgerRulesCounts(0, 0, 0, 2), 150, {}},
        {"one kind fills the bar", ledgerRulesCounts(0, 3, 0), 150, {{Kind::running, 0, 150, 150}}},
        {"1 waiting, 2 running, 1 done",
         ledgerRulesCounts(1, 2, 1),
         150,
         {{Kind::waiting, 0, 37.5, 37.5}, {Kind::running, 38.5, 75, 75}, {Kind::done, 114.5, 37.5, 35.5}}},
        {"two kinds", ledgerRulesCounts(1, 0, 1), 150, {{Kind::waiting, 0, 75, 75}, {Kind::done, 76, 75, 74}}},
        {"large pet", ledgerRulesCounts(0, 1, 0), 300, {{Kind::running, 0, 300, 300}}},
    };
    // The third argument is the pet's scale, 1 for a bar of 150 and 2 for one of 300.
    for (const Case& c : cases)
        EXPECT_EQ(PetLedgerRules::segmentSpans(c.ledger, c.bar, c.bar / 150), c.spans) << c.name;
}

TEST(PetLedgerRules, SegmentsTakeTheStateColours) {
    EXPECT_EQ(PetLedgerRules::segmentTint(Kind::waiting), PetRowTint::amber);
    EXPECT_EQ(PetLedgerRules::segmentTint(Kind::running), PetRowTint::green);
    EXPECT_EQ(PetLedgerRules::segmentTint(Kind::done), PetRowTint::gold);
}

TEST(PetLedgerRules, PillsAreEnabledByTheirCountsAndOpenWithTheirLists) {
    struct Case {
        const char* name;
        PetLedger ledger;
        // Filled by position, with trailing fields left at their defaults. The second alone is
        // enough to enable the first pill; the third opens the first pill and the fourth opens the
        // second.
        PetLedgerRules::PillInputs inputs;
        // Both arrays follow the pill index: running, done, waiting.
        bool enabled[3];
        bool open[3];
    };
    const Case cases[] = {
        {"nothing at all", ledgerRulesCounts(0, 0, 0), {}, {false, false, false}, {false, false, false}},
        {"only dropped sessions", ledgerRulesCounts(0, 0, 0), {false, true}, {true, false, false},
         {false, false, false}},
        {"sessions, list open", ledgerRulesCounts(2, 1, 0), {true, false, true, false}, {true, false, true},
         {true, false, false}},
        {"finished, list open", ledgerRulesCounts(0, 0, 4), {false, false, false, true}, {false, true, false},
         {false, true, false}},
    };
    for (const Case& c : cases) {
        const QList<PetLedgerRules::Pill> pills = PetLedgerRules::pills(c.ledger, c.inputs);
        // Must stop the test on a mismatch, since the loop indexes three pills.
        ASSERT_EQ(pills.size(), 3);
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(pills[index].enabled, c.enabled[index]) << c.name << " " << index;
            EXPECT_EQ(pills[index].open, c.open[index]) << c.name << " " << index;
            EXPECT_EQ(pills[index].index, index);
        }
    }
    // Three different counts, so a pill reading the wrong one would show. The dots repeat the
    // segment colours for the same states.
    const QList<PetLedgerRules::Pill> pills = PetLedgerRules::pills(ledgerRulesCounts(1, 3, 2), {true});
    EXPECT_EQ(PetLedgerRules::pillText(pills[0]), "RUNNING 3");
    EXPECT_EQ(PetLedgerRules::pillText(pills[1]), "DONE 2");
    EXPECT_EQ(PetLedgerRules::pillText(pills[2]), "WAITING 1");
    EXPECT_EQ(pills[0].dot, PetRowTint::green);
    EXPECT_EQ(pills[1].dot, PetRowTint::gold);
    EXPECT_EQ(pills[2].dot, PetRowTint::amber);
    EXPECT_EQ(pills[0].help, "Live sessions");
    EXPECT_EQ(pills[1].help, "Finished sessions");
    EXPECT_EQ(pills[2].help, "Open the session waiting on you");
    // A label that isn't known gets the waiting pill's help.
    EXPECT_EQ(PetLedgerRules::pillHelp("anything"), "Open the session waiting on you");
    EXPECT_DOUBLE_EQ(PetLedgerRules::pillRiseDelay(2), 0.08);
}

// Each pill toggles its own list and closes the other, so the two are never open together in these
// states.
TEST(PetLedgerRules, RunningAndDonePillsOpenTheirListAndCloseTheOther) {
    // The fields are session list open, finished list open and the list last opened. The last one
    // survives closing, which is why the closed state after DONE still says done.
    const Lists closed{false, false, PetListTab::running};
    const Lists listOpen{true, false, PetListTab::running};
    const Lists finishedOpen{false, true, PetListTab::done};
    EXPECT_EQ(PetLedgerRules::afterDonePill(listOpen), finishedOpen);
    EXPECT_EQ(PetLedgerRules::afterDonePill(finishedOpen), (Lists{false, false, PetListTab::done}));
    EXPECT_EQ(PetLedgerRules::afterRunningPill(finishedOpen), listOpen);
    EXPECT_EQ(PetLedgerRules::afterRunningPill(listOpen), closed);
}

// Exactly one session needing attention is a jump, which leaves the lists alone. An error row
// beside a waiting one makes two, and none at all is no target either; both cases open the session
// list. Unlike the RUNNING pill, this leaves the last opened list at done.
TEST(PetLedgerRules, TheWaitingPillJumpsToTheOneWaitingSessionElseOpensTheList) {
    using pet_model_support::row;
    const Lists finishedOpen{false, true, PetListTab::done};
    const PetLedgerRules::WaitingPillOutcome one =
        PetLedgerRules::afterWaitingPill({row("r", "running"), row("w", "waiting")}, finishedOpen);
    ASSERT_TRUE(one.jumpTo);
    EXPECT_EQ(one.jumpTo->id, "claude:w");
    EXPECT_EQ(one.lists, finishedOpen);
    for (const QList<ClaudeSession>& sessions :
         {QList<ClaudeSession>{row("w", "waiting"), row("e", "error")}, QList<ClaudeSession>{row("r", "running")}}) {
        const PetLedgerRules::WaitingPillOutcome outcome = PetLedgerRules::afterWaitingPill(sessions, finishedOpen);
        EXPECT_FALSE(outcome.jumpTo);
        EXPECT_EQ(outcome.lists, (Lists{true, false, PetListTab::done}));
    }
}

// Lengths are rounded, so the small pet's bar of 112.5 becomes 113. Type shrinks by the same three
// quarters, 12 to 9, but 8 would come to 6 and is held at 8.
TEST(PetLedgerRules, EveryLengthScalesWithThePetAndNoTypeFallsBelowEight) {
    PetSize largePet;
    largePet.preset = PetSizePreset::custom;
    largePet.customPixels = 128;
    EXPECT_EQ(largePet.length(PetLedgerRules::barWidth), 300);
    EXPECT_EQ(largePet.length(PetLedgerRules::slotHeight), 84);
    PetSize smallPet;
    smallPet.preset = PetSizePreset::small;
    EXPECT_EQ(smallPet.length(PetLedgerRules::barWidth), 113);
    EXPECT_EQ(smallPet.typeSize(8), 8);
    EXPECT_EQ(smallPet.typeSize(12), 9);
}

}  // namespace
