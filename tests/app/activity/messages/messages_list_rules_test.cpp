// The Messages list's texts and choices: the status and empty copy of every feed status, the miss
// copy and the Archive count for hits that do and do not answer the query, when the strip shows
// and a pending keyword search starts, which content fills the list, and the live filter.
#include <gtest/gtest.h>

#include "activity/messages/list/messages_list_rules.h"

namespace {

// Checks the Messages list's wording and choices as plain functions, with no window, model or
// helper. Most tests run a table of inputs through one or two functions and compare exact text.
// Two rules link several of them: a query is trimmed before it is measured or compared, and
// archive hits count only if the query they were found for equals the trimmed one. The miss copy,
// the Archive count and the pending search all depend on that second rule, so a change to it shows
// up in several tests.
struct MessagesStatusCase {
    RecentGlassesStatus status;
    const char* header;
    const char* empty;
};

// Number and time are left unset because the filter test, which uses these turns, looks only at
// the query, the answer and the id.
GlassesTurn messagesRulesTurn(const QString& id, const QString& query, const QString& text) {
    return GlassesTurn::make(id, std::nullopt, std::nullopt, query, text, QString(), QString());
}

}  // namespace

TEST(MessagesListRules, eachFeedStatusHasItsHeaderLineAndEmptyCopy) {
    // Each row is called with a count of 3, yet only the ready header shows it. The first four
    // statuses share one empty text; the three failures each have their own, telling the user what
    // to do next.
    const MessagesStatusCase cases[] = {
        {RecentGlassesStatus::idle, "Refresh to load", "No glasses messages have landed today."},
        {RecentGlassesStatus::loading, "Loading…", "No glasses messages have landed today."},
        {RecentGlassesStatus::ready, "Newest first · 3 turns", "No glasses messages have landed today."},
        {RecentGlassesStatus::empty, "No turns today", "No glasses messages have landed today."},
        {RecentGlassesStatus::serverStopped, "Server stopped", "Start the Kiv server, then refresh."},
        {RecentGlassesStatus::unauthorized, "Pairing token rejected",
         "The saved pairing token was rejected. Copy a new token from the Kiv Control panel."},
        {RecentGlassesStatus::error, "Could not load messages",
         "Messages could not be loaded. Open Logs from the Kiv Control panel, then try again."},
    };
    for (const MessagesStatusCase& row : cases) {
        // The expected texts hold characters outside ASCII, such as the ellipsis and the middle
        // dot, so they are decoded as UTF-8.
        EXPECT_EQ(messagesStatus(row.status, 3), QString::fromUtf8(row.header));
        EXPECT_EQ(messagesEmptyCopy(row.status), QString::fromUtf8(row.empty));
    }
    // A count is written as a person writes it.
    EXPECT_EQ(messagesStatus(RecentGlassesStatus::ready, 1), "Newest first · 1 turn");
    EXPECT_EQ(messagesStatus(RecentGlassesStatus::ready, 30), "Newest first · 30 turns");
}

// With Archive chosen the header counts archived days, never today's turns.
TEST(MessagesListRules, theArchiveHeaderCountsItsDays) {
    EXPECT_EQ(messagesArchiveTitle, "Message archive");
    // The first argument says whether a load is running, the second how many days are known.
    // Loading shows only while there are none: with one day known, the count stays up during a
    // reload.
    EXPECT_EQ(messagesArchiveStatus(true, 0), "Loading…");
    EXPECT_EQ(messagesArchiveStatus(false, 0), "No archived days yet");
    EXPECT_EQ(messagesArchiveStatus(true, 1), "Newest first · 1 archived day");
    EXPECT_EQ(messagesArchiveStatus(false, 2), "Newest first · 2 archived days");
}

TEST(MessagesListRules, theMissCopyCountsOnlyHitsThatAnswerTheTrimmedQueryAndQuotesItAsTyped) {
    struct Case {
        const char* typed;
        const char* hitsQuery;
        qsizetype hits;
        const char* copy;
    };
    // The first row's hits count because " road " trims to "road", while the quoted text keeps its
    // spaces. In the fourth row the 4 hits belong to "road" and not to "roads", so they are
    // ignored and the copy is the same as with no hits.
    const Case cases[] = {
        {" road ", "road", 1, "No recent message contains \" road \", but 1 archived day do."},
        {"road", "road", 4, "No recent message contains \"road\", but 4 archived days do."},
        {"road", "road", 0, "No recent message contains \"road\". The archive goes back further."},
        {"roads", "road", 4, "No recent message contains \"roads\". The archive goes back further."},
        {"road", "", 0, "No recent message contains \"road\". The archive goes back further."},
    };
    for (const Case& row : cases)
        EXPECT_EQ(recentMissCopy(QString::fromUtf8(row.typed), QString::fromUtf8(row.hitsQuery), row.hits),
                  QString::fromUtf8(row.copy))
            << row.typed;
}

TEST(MessagesListRules, theArchiveCountReadsSearchingThenPendingThenDays) {
    struct Case {
        bool searching;
        const char* hitsQuery;
        qsizetype hits;
        const char* label;
    };
    // A running search wins even over hits that match. The 2 hits for "roa" belong to another
    // query and so read as not yet searched, whereas 0 hits for "road" itself are a finished
    // search and read "0 days".
    const Case cases[] = {
        {true, "road", 3, "…"},
        {false, "", 0, "press Enter to search"},
        {false, "roa", 2, "press Enter to search"},
        {false, "road", 0, "0 days"},
        {false, "road", 1, "1 day"},
        {false, "road", 12, "12 days"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(archiveCountLabel(QStringLiteral("road"), row.searching, QString::fromUtf8(row.hitsQuery), row.hits),
                  QString::fromUtf8(row.label));
    EXPECT_EQ(crossingCountText(MessagesSubview::archive, QStringLiteral("1 day")), QStringLiteral("Archive 1 day"));
    EXPECT_EQ(crossingCountText(MessagesSubview::recent, QStringLiteral("3")), QStringLiteral("Recent 3"));
    // The prompt to press Enter is set off by a colon, while a count or the ellipsis follows the
    // name after a plain space.
    EXPECT_EQ(crossingCountText(MessagesSubview::archive, QStringLiteral("press Enter to search")),
              QStringLiteral("Archive: press Enter to search"));
    EXPECT_EQ(crossingCountText(MessagesSubview::archive, QStringLiteral("…")), QStringLiteral("Archive …"));
}

TEST(MessagesListRules, aQueryIsEnteredFromTwoTrimmedCharactersAndThenSearchesUnlessTheHitsAnswerIt) {
    struct Case {
        const char* typed;
        const char* hitsQuery;
        bool entered;
        bool pending;
    };
    // The length is taken after trimming, so " a " has one character and isn't entered. "é" takes
    // two bytes in UTF-8 but is also one character. The last row shows that hits must match the
    // whole query: those for "abc" don't answer "ab", so a search is still pending.
    const Case cases[] = {
        {"", "", false, false},
        {"   ", "", false, false},
        {"a", "", false, false},
        {" a ", "", false, false},
        {"é", "", false, false},
        {"ab", "", true, true},
        {" ab ", "ab", true, false},
        {"ab", "abc", true, true},
    };
    for (const Case& row : cases) {
        const QString typed = QString::fromUtf8(row.typed);
        EXPECT_EQ(messagesQueryEntered(typed), row.entered) << row.typed;
        EXPECT_EQ(archiveSearchPending(typed, QString::fromUtf8(row.hitsQuery)), row.pending) << row.typed;
    }
    // Two user-perceived characters, whatever their code units: "e" and a combining accent is one.
    EXPECT_FALSE(messagesQueryEntered(QStringLiteral("e\u0301")));
    // Three code units here make two characters, the accented e and the plain one, which is just
    // enough.
    EXPECT_TRUE(messagesQueryEntered(QStringLiteral("e\u0301e")));
}

TEST(MessagesListRules, theFirstContentCaseThatHoldsFillsTheList) {
    using Content = MessagesListContent;
    // The cases are tried in order, and the inputs here would also fit later ones. Archive comes
    // first: it wins although the feed is loading and both flags are true. The flags stand for no
    // turns at all and for none left after the filter.
    EXPECT_EQ(messagesListContent(MessagesSubview::archive, RecentGlassesStatus::loading, true, true),
              Content::archivePane);
    EXPECT_EQ(messagesListContent(MessagesSubview::recent, RecentGlassesStatus::loading, true, true),
              Content::loading);
    // A reload keeps the turns already listed, so the user's place in them survives it.
    EXPECT_EQ(messagesListContent(MessagesSubview::recent, RecentGlassesStatus::loading, false, false),
              Content::recentList);
    // Both flags are true, so this also shows that the empty state comes before the miss state. An
    // idle feed with no turns gets it too, not only one whose status is empty.
    EXPECT_EQ(messagesListContent(MessagesSubview::recent, RecentGlassesStatus::idle, true, true), Content::emptyState);
    // Turns exist but the filter leaves none, which is a miss and not an empty day.
    EXPECT_EQ(messagesListContent(MessagesSubview::recent, RecentGlassesStatus::ready, false, true),
              Content::missState);
    EXPECT_EQ(messagesListContent(MessagesSubview::recent, RecentGlassesStatus::ready, false, false),
              Content::recentList);
}

TEST(MessagesListRules, theFilterMatchesQueryOrAnswerIgnoringCaseAndKeepsEveryTurnForAShortQuery) {
    // Turn a matches through its query, in capitals; turn b only through its answer; turn c
    // contains neither "road" nor even the letter r.
    const QList<GlassesTurn> turns{messagesRulesTurn("a", "Where is the ROAD?", "Left."),
                                   messagesRulesTurn("b", "Weather", "The road is wet."),
                                   messagesRulesTurn("c", "Lunch", "Soup.")};
    // Comparing lists of ids checks the order as well as the choice: the filter has to keep the
    // turns in the order given.
    const auto ids = [](const QList<GlassesTurn>& visible) {
        QStringList out;
        for (const GlassesTurn& turn : visible) out << turn.id;
        return out;
    };
    EXPECT_EQ(ids(visibleRecentMessages(turns, QStringLiteral(" road "))), (QStringList{"a", "b"}));
    // One character is below the two that make a query entered, so nothing is filtered. Turn c
    // proves it, since it has no r and is still there.
    EXPECT_EQ(ids(visibleRecentMessages(turns, QStringLiteral("r"))), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ids(visibleRecentMessages(turns, QStringLiteral("   "))), (QStringList{"a", "b", "c"}));
    // A long enough query that matches nothing gives an empty list and doesn't fall back to
    // showing all turns.
    EXPECT_TRUE(visibleRecentMessages(turns, QStringLiteral("train")).isEmpty());
}

TEST(MessagesListRules, aTitleWritesTheNumberWithoutGrouping) {
    EXPECT_EQ(messageTitle(std::nullopt), QStringLiteral("Message"));
    // The number is past 999 so that a thousands separator, as in 1,042, would make the test fail.
    EXPECT_EQ(messageTitle(1042), QStringLiteral("Message #1042"));
}

TEST(MessagesListRules, theMeaningHelpIsTheFourPiecesJoined) {
    // The whole text is compared, spaces included. Neighbouring literals are joined with nothing
    // between them, so each line of the expected text has to carry its own trailing space.
    EXPECT_EQ(messagesMeaningHelp(),
              QStringLiteral("Search by meaning uses your Claude usage. Off is keyword only, with no model calls. On, "
                             "Control offers it when a search comes up thin, and only asks when you tap. Up to 25 a "
                             "day."));
}
