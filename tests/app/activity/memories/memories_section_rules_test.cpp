// The Memories section's surface and its subview changes.
#include <QFile>
#include <gtest/gtest.h>

#include "activity/memories/memories_section_rules.h"
#include "support-app/printers.h"

// Checks the rules behind the Memories section without building a window: which surface a bundle
// URL leads to, what a change of subview does, and which data a subview loads. The subview change
// edits the ActivityWindowState it is given and returns an ActivityTransition holding calls and
// loads. The tests turn both lists into strings with the printers, so their contents and their
// order are compared together.
TEST(MemoriesSectionRulesTest, ThePageShowsOnlyWhenTheResourcesCarryIt) {
    EXPECT_EQ(memoriesSurface(std::nullopt), MemoriesSurface::nativePane);
    EXPECT_EQ(memoriesSurface(QUrl(QStringLiteral("qrc:/memories/memories.html"))), MemoriesSurface::page);
    // This build bundles no page.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/memories/memories.html")));
    EXPECT_EQ(memoriesBundleUrl(), std::nullopt);
}

TEST(MemoriesSectionRulesTest, ChangingTheSubviewClosesEveryDetailThenLoadsTheNewOne) {
    struct Case {
        MemoriesSubview to;
        QStringList loads;
    };
    const Case cases[] = {
        {MemoriesSubview::knowledge, {"loadGraphStatus"}},
        {MemoriesSubview::recentLearning, {"loadLearningEvents"}},
        {MemoriesSubview::toReview, {"loadToReviewEvents"}},
    };
    for (const Case& entry : cases) {
        ActivityWindowState state;
        state.section = ActivitySection::memories;
        // All three selections are filled first, because in a default state the checks for cleared
        // selections would pass with nothing done.
        state.selectedContextID = QStringLiteral("file_memory/a.md");
        state.selectedLearningID = QStringLiteral("evt_0123456789abcdef");
        state.selectedGraphEntityID = QStringLiteral("entity");
        const ActivityTransition change = memoriesSubviewChange(state, entry.to);
        EXPECT_EQ(state.memoriesSubview, entry.to);
        EXPECT_FALSE(state.selectedContextID);
        EXPECT_FALSE(state.selectedLearningID);
        EXPECT_FALSE(state.selectedGraphEntityID);
        EXPECT_EQ(describeCalls(change.calls),
                  (QStringList{"closeContextDetail", "closeLearningDetail", "closeGraphEntity"}));
        EXPECT_EQ(describeLoadSteps(change.loads), entry.loads);
    }
}

TEST(MemoriesSectionRulesTest, ChoosingTheShownSubviewChangesNothing) {
    ActivityWindowState state;
    state.selectedContextID = QStringLiteral("open");
    // A default state already shows allMemories, so this asks for the current subview. The
    // selection has to survive, or choosing the shown subview again would close an open detail.
    const ActivityTransition change = memoriesSubviewChange(state, MemoriesSubview::allMemories);
    EXPECT_TRUE(change.calls.isEmpty());
    EXPECT_TRUE(change.loads.isEmpty());
    EXPECT_EQ(state.selectedContextID, QStringLiteral("open"));
}

TEST(MemoriesSectionRulesTest, AllMemoriesLoadsOnlyWhileTheLibraryIsConnected) {
    ActivityWindowState state;
    // With nullopt the state's own subview decides, here the default allMemories, and the load
    // carries its condition with it.
    EXPECT_EQ(describeLoadSteps(memoriesSubviewLoad(state, std::nullopt).loads),
              QStringList{"loadMemoryRecords if memoryAvailable"});
    // A subview passed as an argument wins over the allMemories still held in the state.
    EXPECT_EQ(describeLoadSteps(memoriesSubviewLoad(state, MemoriesSubview::knowledge).loads),
              QStringList{"loadGraphStatus"});
}
