// The archive views' rules as tables: the Archive tab's state, its empty and count texts, the
// search-by-meaning header, the day view's body, subtitle, search line and excerpts, and the find
// bar's counter and wrapping steps.
#include <gtest/gtest.h>

#include "activity/messages/archive/archive_day_rules.h"
#include "activity/messages/archive/archive_meaning_rules.h"
#include "activity/messages/archive/archive_pane_rules.h"
#include "activity/messages/archive/chat_find_rules.h"

namespace {

// Checks the archive views' decisions as plain functions from values to a state, a text or a
// number, with no widget or model involved. The pane state and the find steps run through tables
// whose case names appear in a failure, and the other rules compare single results. Several rules
// treat the query as typed, so spaces count, but they differ in how many characters they ask for.
// The find cursor counts from 0, while its counter text counts from 1.
struct ArchivePaneCase {
    const char* name;
    ArchivePaneFacts facts;
    ArchivePaneState state;
};

struct ChatFindStepCase {
    const char* name;
    int cursor;
    int step;
    qsizetype count;
    // Holds nullopt when there is nothing to step through, which is different from landing on
    // position 0.
    std::optional<int> cursorAfter;
    QString counterAfter;
};

}  // namespace

TEST(ArchivePaneRules, theFirstStateThatAppliesIsShown) {
    using S = ArchivePaneState;
    // Going by the case names, the facts are in order: a notice is present, loading, the number of
    // hits, a search is held, and the number of days. Several cases satisfy more than one state on
    // purpose, because the order of the checks is what is tested: a notice beats loading, and
    // loading beats the days already there.
    const ArchivePaneCase cases[] = {
        {"notice while loading", {true, true, 0, false, 0}, S::notice},
        {"notice over hits and days", {true, false, 3, false, 12}, S::notice},
        {"loading", {false, true, 0, false, 12}, S::loading},
        {"one hit", {false, false, 1, true, 12}, S::hits},
        {"no hit, days loaded", {false, false, 0, true, 12}, S::days},
        {"no hit, nothing archived", {false, false, 0, true, 0}, S::meaningOnly},
        {"nothing archived, no search", {false, false, 0, false, 0}, S::empty},
        {"days", {false, false, 0, false, 4}, S::days},
    };
    for (const ArchivePaneCase& c : cases) EXPECT_EQ(archivePaneState(c.facts), c.state) << c.name;
}

TEST(ArchivePaneRules, theEmptyTextFollowsTheQueryAsTyped) {
    // Only a query with no characters gets the first-use text. Two spaces already count as a
    // search that matched nothing.
    EXPECT_EQ(archiveEmptyText(QString()),
              QStringLiteral("Nothing is archived yet. Conversations move here at the end of each day."));
    for (const QString& query : {QStringLiteral("  "), QStringLiteral("r"), QStringLiteral("road")})
        EXPECT_EQ(archiveEmptyText(query), QStringLiteral("No archived day matched that search.")) << query.toStdString();
}

TEST(ArchivePaneRules, theNoticeSymbolTellsAMissingRouteApart) {
    EXPECT_EQ(archiveNoticeSymbol(true), QStringLiteral("arrow.up.circle"));
    EXPECT_EQ(archiveNoticeSymbol(false), QStringLiteral("exclamationmark.triangle"));
}

TEST(ArchivePaneRules, countsReadMatchOnlyForOne) {
    EXPECT_EQ(archiveMatchCountLabel(0), QStringLiteral("0 matches"));
    EXPECT_EQ(archiveMatchCountLabel(1), QStringLiteral("1 match"));
    EXPECT_EQ(archiveMatchCountLabel(2), QStringLiteral("2 matches"));
    EXPECT_EQ(archiveRelatedChatCount(1), QStringLiteral("1 chats"));
    EXPECT_EQ(archiveRelatedChatCount(3), QStringLiteral("3 chats"));
}

TEST(ArchiveMeaningRules, theSectionShowsForAThinResultOrHeldRelatedDays) {
    // Either reason is enough. Related days already held keep the section visible even when the
    // keyword result is no longer thin.
    EXPECT_TRUE(archiveMeaningSectionShown(true, 0));
    EXPECT_TRUE(archiveMeaningSectionShown(false, 2));
    EXPECT_FALSE(archiveMeaningSectionShown(false, 0));
}

TEST(ArchiveMeaningRules, theHeaderSaysRunningThenOfferThenOff) {
    using Kind = ArchiveMeaningHeader::Kind;
    const QString search = QStringLiteral("Search by meaning");
    EXPECT_EQ(archiveMeaningHeader(true, true, 0),
              (ArchiveMeaningHeader{Kind::running, QStringLiteral("Looking for related days…"), {}, {}}));
    // Running wins whatever the other arguments are, so the header does not fall back to an offer
    // while a search is under way.
    EXPECT_EQ(archiveMeaningHeader(true, false, 1).kind, Kind::running);
    EXPECT_EQ(archiveMeaningHeader(false, true, 0),
              (ArchiveMeaningHeader{Kind::offer, QStringLiteral("No exact match. Try searching by meaning?"), search, {}}));
    // The offer's sentence depends on the number of hits, 0 or 1, while its button title stays the
    // same.
    EXPECT_EQ(archiveMeaningHeader(false, true, 1),
              (ArchiveMeaningHeader{Kind::offer, QStringLiteral("Only one day matched. Try searching by meaning?"),
                                    search, {}}));
    // Only this header fills the last field, the note on usage; in the two compared above it is
    // empty.
    EXPECT_EQ(archiveMeaningHeader(false, false, 0),
              (ArchiveMeaningHeader{Kind::off, QStringLiteral("Search by meaning is off."), QStringLiteral("Turn it on"),
                                    QStringLiteral("Uses your Claude usage. Up to 25 a day.")}));
}

TEST(ArchiveDayRules, theBodyIsProgressThenNoticeThenEmptyThenChats) {
    using Kind = ArchiveDayBody::Kind;
    const QString date = QStringLiteral("2026-03-04");
    const QString absent = QStringLiteral("No archive for 2026-03-04.");
    // A notice and three chats are passed as well, to show that progress comes first. With loading
    // over, the same notice still hides the chats.
    EXPECT_EQ(archiveDayBody(date, true, absent, 3), (ArchiveDayBody{Kind::progress, "Reading 2026-03-04…"}));
    EXPECT_EQ(archiveDayBody(date, false, absent, 3), (ArchiveDayBody{Kind::emptyState, absent}));
    EXPECT_EQ(archiveDayBody(date, false, std::nullopt, 0),
              (ArchiveDayBody{Kind::emptyState, "No conversations were archived on 2026-03-04."}));
    EXPECT_EQ(archiveDayBody(date, false, std::nullopt, 2).kind, Kind::chats);
}

TEST(ArchiveDayRules, theSubtitleAndSearchLineCountInPlainDigits) {
    // A subtitle that is supplied is used unchanged, even with a count of 0 beside it. The count
    // is turned into words only when there is none.
    EXPECT_EQ(archiveDaySubtitle(QStringLiteral("2 chats · 9 messages"), 0), QStringLiteral("2 chats · 9 messages"));
    EXPECT_EQ(archiveDaySubtitle(std::nullopt, 1), QStringLiteral("1 chat"));
    EXPECT_EQ(archiveDaySubtitle(std::nullopt, 0), QStringLiteral("0 chats"));
    // The noun follows the total, not the matches: 2 of 1200 gives "chats" and 0 of 1 gives
    // "chat". The total is written without a group separator.
    EXPECT_EQ(archiveDaySearchLine(QStringLiteral("road"), 2, 1200), QStringLiteral("\"road\" · 2 of 1200 chats"));
    EXPECT_EQ(archiveDaySearchLine(QStringLiteral("r"), 0, 1), QStringLiteral("\"r\" · 0 of 1 chat"));
    // A query holding a placeholder is shown as typed, not filled in.
    EXPECT_EQ(archiveDaySearchLine(QStringLiteral("%2%3"), 1, 2), QStringLiteral("\"%2%3\" · 1 of 2 chats"));
    EXPECT_EQ(archiveDayNoMatchLine(QStringLiteral("road")), QStringLiteral("No chat on this day contains \"road\"."));
}

TEST(ArchiveDayRules, onlyMatchesFiltersOnlyWithAQuery) {
    // One character is enough to filter here, unlike the find bar, whose controls need two.
    EXPECT_TRUE(archiveDayFiltersMatches(true, QStringLiteral("r")));
    EXPECT_FALSE(archiveDayFiltersMatches(true, QString()));
    EXPECT_FALSE(archiveDayFiltersMatches(false, QStringLiteral("road")));
}

// A chat is named by its headline, as the server's own texts name it, never by a second number.
TEST(ArchiveDayRules, aChatIsNamedByItsHeadlineAndPicksItsExcerpt) {
    EXPECT_EQ(archiveChatMetaLine(QStringLiteral("09:14"), QStringLiteral("1 message")),
              QStringLiteral("09:14 · 1 message"));
    ArchiveChat first;
    first.index = 0;
    first.summary = QStringLiteral("Chat 0 on the old road");
    EXPECT_EQ(archiveChatTitle({first}, 0), QStringLiteral("Chat 0 on the old road"));
    // No chat in the list has index 3, so the title falls back to a number, and since indexes
    // start at 0 it reads one higher.
    EXPECT_EQ(archiveChatTitle({first}, 3), QStringLiteral("Chat 4"));
    // A matching excerpt is preferred to the summary. The flag tells which of the two was used,
    // and the last number differs with it, 3 for an excerpt and 2 for a summary.
    EXPECT_EQ(archiveChatExcerpt(QStringLiteral("the old road"), QStringLiteral("sum")),
              (ArchiveChatExcerpt{QStringLiteral("the old road"), false, 3}));
    // The summary is not trimmed, so one made of spaces is still shown. An empty or absent one
    // gives no excerpt at all.
    EXPECT_EQ(archiveChatExcerpt(QString(), QStringLiteral("  ")), (ArchiveChatExcerpt{QStringLiteral("  "), true, 2}));
    EXPECT_EQ(archiveChatExcerpt(QString(), QString()), std::nullopt);
    EXPECT_EQ(archiveChatExcerpt(QString(), std::nullopt), std::nullopt);
}

TEST(ChatFindRules, theControlsShowFromTwoCharactersAsTyped) {
    EXPECT_FALSE(chatFindControlsShown(QString()));
    EXPECT_FALSE(chatFindControlsShown(QStringLiteral("r")));
    // An "e" with a combining accent is two code units but one character to the reader, so the
    // length of the QString must not be what is counted.
    EXPECT_FALSE(chatFindControlsShown(QStringLiteral("e\u0301")));
    EXPECT_TRUE(chatFindControlsShown(QStringLiteral("  ")));
    EXPECT_TRUE(chatFindControlsShown(QStringLiteral("ro")));
}

TEST(ChatFindRules, stepsWrapAtBothEndsAndTheCounterStaysInsideTheList) {
    const ChatFindStepCase cases[] = {
        {"next from a fresh find", 0, +1, 5, 1, "2 of 5"},
        {"next from the last wraps", 4, +1, 5, 0, "1 of 5"},
        {"previous from the first wraps", 0, -1, 5, 4, "5 of 5"},
        {"one match stays put", 0, +1, 1, 0, "1 of 1"},
        {"left-over cursor, next", 4, +1, 3, 2, "3 of 3"},
        {"left-over cursor, previous", 4, -1, 3, 0, "1 of 3"},
        {"nothing to step through", 2, +1, 0, std::nullopt, "no matches"},
    };
    // A step adds to the cursor as it stands and wraps by the count, without first pulling a
    // left-over cursor into range. With cursor 4 and three matches, next gives 5, which wraps to
    // 2, and previous gives 3, which wraps to 0. Going back from 0 in a list of five has to give
    // 4, not -1.
    for (const ChatFindStepCase& c : cases) {
        const std::optional<int> after = chatFindStep(c.cursor, c.step, c.count);
        EXPECT_EQ(after, c.cursorAfter) << c.name;
        // When no step is possible the old cursor is used, so the counter also has to cope with
        // cursor 2 in an empty list.
        EXPECT_EQ(chatFindCounter(after.value_or(c.cursor), c.count), c.counterAfter) << c.name;
    }
    // Before any step a left-over cursor reads as the last match.
    EXPECT_EQ(chatFindCounter(4, 3), QStringLiteral("3 of 3"));
}

TEST(ChatFindRules, theChatSubtitleCountsItsMessages) {
    // The day as the locale writes it, as the archive's day title and calendar do.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(archiveChatSubtitle(QStringLiteral("2026-03-04"), 1, english), QStringLiteral("Mar 4, 2026 · 1 message"));
    EXPECT_EQ(archiveChatSubtitle(QStringLiteral("2026-03-04"), 2, english), QStringLiteral("Mar 4, 2026 · 2 messages"));
}
