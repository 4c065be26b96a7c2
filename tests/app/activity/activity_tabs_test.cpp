// The sections' tabs and the voice directory's orders: their fixed order, raw values and titles.
#include <gtest/gtest.h>

#include "activity/activity_tabs.h"

TEST(ActivityTabsTest, ListsEachTabInItsFixedOrder) {
    EXPECT_EQ(allTabCases<MessagesSubview>().size(), 2u);
    // ASSERT stops the test here, since indexing a shorter list on the next line would read past
    // its end.
    ASSERT_EQ(allTabCases<MemoriesSubview>().size(), 4u);
    EXPECT_EQ(allTabCases<MemoriesSubview>()[1], MemoriesSubview::allMemories);
    EXPECT_EQ(allTabCases<SpeakerSubview>().size(), 3u);
    // The size is settled first because front() and back() need a list that is not empty.
    ASSERT_EQ(allTabCases<VoiceDirectorySort>().size(), 6u);
    EXPECT_EQ(allTabCases<VoiceDirectorySort>().front(), VoiceDirectorySort::attention);
    EXPECT_EQ(allTabCases<VoiceDirectorySort>().back(), VoiceDirectorySort::name);
}

TEST(ActivityTabsTest, RawValuesRoundTripAndMatchExactly) {
    // The loop takes the cases from the list itself, so a tab added there is checked for its round
    // trip without a change here.
    for (MemoriesSubview tab : allTabCases<MemoriesSubview>())
        EXPECT_EQ(tabFromRawValue<MemoriesSubview>(tabRawValue(tab)), tab);
    for (VoiceDirectorySort sort : allTabCases<VoiceDirectorySort>())
        EXPECT_EQ(tabFromRawValue<VoiceDirectorySort>(tabRawValue(sort)), sort);
    EXPECT_EQ(tabFromRawValue<MemoriesSubview>(QStringLiteral("allMemories")), MemoriesSubview::allMemories);
    // A change of case, a leading space or an empty text gives no tab at all, rather than a
    // nearest match or a default.
    for (const char* other : {"AllMemories", " allMemories", "allmemories", ""})
        EXPECT_FALSE(tabFromRawValue<MemoriesSubview>(QString::fromLatin1(other))) << other;
    // "Voices" is the title of a tab, not its raw value, so titles are not accepted in its place.
    EXPECT_FALSE(tabFromRawValue<SpeakerSubview>(QStringLiteral("Voices")));
    EXPECT_FALSE(tabFromRawValue<MessagesSubview>(QStringLiteral("recent ")));
}

TEST(ActivityTabsTest, TitlesAndTheSpeakersHeaderTitle) {
    EXPECT_EQ(tabTitle(MessagesSubview::archive), QStringLiteral("Archive"));
    EXPECT_EQ(tabTitle(MemoriesSubview::recentLearning), QStringLiteral("Recent learning"));
    EXPECT_EQ(tabTitle(VoiceDirectorySort::confidence), QStringLiteral("Lowest confidence"));
    EXPECT_EQ(tabTitle(SpeakerSubview::voices), QStringLiteral("Voices"));
    // The header has words of its own: the tab titled "Voices" is headed "Voice directory".
    EXPECT_EQ(speakerHeaderTitle(SpeakerSubview::voices), QStringLiteral("Voice directory"));
    EXPECT_EQ(speakerHeaderTitle(SpeakerSubview::meetings), QStringLiteral("Meetings to review"));
    EXPECT_EQ(speakerHeaderTitle(SpeakerSubview::samples), QStringLiteral("Samples to review"));
}
