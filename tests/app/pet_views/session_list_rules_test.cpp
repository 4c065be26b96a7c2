// The session list's sections, headers, restore button text and when it scrolls.
#include <gtest/gtest.h>

#include "app/pet/pet_model_support.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rules/pet_finished_list_rules.h"
#include "pet/views/rules/pet_session_list_rules.h"

namespace {

using pet_model_support::row;

// Reduces the sections to their header strings in list order, so one comparison per case checks
// grouping, order, counts and the absence of empty sections.
QStringList sessionListRulesHeaders(const QList<ClaudeSession>& sessions) {
    QStringList headers;
    for (const PetSessionListRules::Section& section : PetSessionListRules::sections(sessions))
        headers << PetSessionListRules::headerText(section);
    return headers;
}

TEST(PetSessionListRules, SectionsHoldTheirSessionsAndEmptyOnesLeaveNoHeader) {
    struct Case {
        const char* name;
        QList<ClaudeSession> sessions;
        QStringList headers;
    };
    // A failed session counts as waiting on the user, so one waiting and one error row give 2.
    // Stale and recent rows share IDLE.
    const Case cases[] = {
        {"running, waiting, failed",
         {row("r", "running"), row("w", "waiting"), row("e", "error")},
         {"RUNNING 1", "WAITING ON YOU 2"}},
        {"all three",
         {row("r1", "running"), row("r2", "running"), row("w", "waiting"), row("s", "stale"), row("x", "recent")},
         {"RUNNING 2", "WAITING ON YOU 1", "IDLE 2"}},
        {"idle only", {row("s", "stale")}, {"IDLE 1"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sessionListRulesHeaders(c.sessions), c.headers) << c.name;

    // The waiting row comes first here, yet the running section must still lead: section order
    // does not follow the input.
    const QList<PetSessionListRules::Section> sections =
        PetSessionListRules::sections({row("w", "waiting"), row("r", "running"), row("e", "error"), row("s", "stale")});
    // Stops the test on a wrong count, since the indexing below would run past the end of the
    // list.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].dot, PetRowTint::green);
    EXPECT_TRUE(sections[0].missionRows);
    EXPECT_EQ(sections[1].dot, PetRowTint::amber);
    EXPECT_EQ(sections[1].sessions.last().id, "claude:e");
    EXPECT_EQ(sections[2].dot, PetRowTint::secondary);
    EXPECT_FALSE(sections[2].missionRows);
}

TEST(PetSessionListRules, TheRestoreButtonCountsDroppedSessions) {
    EXPECT_EQ(PetSessionListRules::restoreText(2), QString("Show 2 dropped"));
    // With nothing dropped there is no text at all, rather than "Show 0 dropped".
    EXPECT_EQ(PetSessionListRules::restoreText(0), std::nullopt);
}

TEST(PetSessionListRules, MoreThanThreeRowsScrollInBothLists) {
    // Three is the largest count that must not scroll, and four below is the first that must.
    for (qsizetype count : {0, 3}) {
        EXPECT_FALSE(PetSessionListRules::scrolls(count)) << count;
        EXPECT_FALSE(PetFinishedListRules::scrolls(count)) << count;
    }
    EXPECT_TRUE(PetSessionListRules::scrolls(4));
    EXPECT_TRUE(PetFinishedListRules::scrolls(4));
    PetSize smallPet;
    smallPet.preset = PetSizePreset::small;
    // These are the lengths the small preset yields, so a change to either height or to that
    // preset's sizing shows up here.
    EXPECT_EQ(smallPet.length(PetSessionListRules::scrollHeight), 180);
    EXPECT_EQ(smallPet.length(PetFinishedListRules::scrollHeight), 120);
}

}  // namespace
