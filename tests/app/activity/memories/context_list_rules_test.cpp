// What the Memories and Threads lists, their search views and the open record show, by tables of
// the model's facts.
#include <gtest/gtest.h>

#include "activity/memories/context/context_list_rules.h"
#include "controller/memories/context_records_state.h"
#include "support-app/printers.h"

namespace {

// Fills the values that choose the body, and leaves the headline, the searching flag and both
// counts at their defaults, so a test that needs one of those sets it afterwards. The four flags
// are positional and all bool, so a swapped pair would still compile: read them as available,
// query active, loading, has records.
ContextListFacts contextRulesList(const char* kind, bool available, bool queryActive, bool loading, bool hasRecords,
                                  std::optional<QString> error = std::nullopt) {
    ContextListFacts facts;
    facts.kind = QString::fromLatin1(kind);
    facts.available = available;
    facts.queryActive = queryActive;
    facts.loading = loading;
    facts.hasRecords = hasRecords;
    facts.error = std::move(error);
    return facts;
}

// Takes and returns the facts by value, so a table row can wrap a fresh contextRulesList() in
// place and add the server's count without touching another row.
ContextListFacts countedOnServer(ContextListFacts facts, qint64 serverCount) {
    facts.serverCount = serverCount;
    return facts;
}

}  // namespace

// A refresh the server refused keeps the rows listed and says so in the header's line.
TEST(ContextListRulesTest, ARefusedRefreshIsToldBesideTheRowsItKept) {
    const QString refused = QStringLiteral("The server could not load this (HTTP 500)");
    // Connected, no query, not loading, rows held and an error: the one mix in which the body and
    // the detail line tell different things. The body ignores the error because there are rows,
    // and the detail line is then the place where the failure can be read.
    ContextListFacts facts = contextRulesList("thread", true, false, false, true, refused);
    // The headline is set so that the check on the detail line means something. It would be shown
    // if there were no error, so the expected text proves that the error outranks it.
    facts.headline = QStringLiteral("25 shown \u00B7 3 active");
    EXPECT_EQ(contextListBody(facts).kind, ContextListBody::Kind::records);
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Could not load threads: ") + refused);
    // Only the kind changes, which shows that the noun in the prefix comes from the kind while the
    // server's own text is appended unaltered.
    facts.kind = QStringLiteral("memory");
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Could not load memories: ") + refused);
}

TEST(ContextListRulesTest, AnyKindButThreadIsTheMemoryList) {
    // The match is exact and case sensitive: "Thread" and "threads" both miss "thread" and fall
    // back to memories. A caller that passes a misspelt kind therefore gets the memory list, not
    // an error.
    for (const char* kind : {"memory", "", "Thread", "threads"}) {
        EXPECT_EQ(contextSection(QString::fromLatin1(kind)), ActivitySection::memories) << kind;
        EXPECT_EQ(contextHeaderTitle(QString::fromLatin1(kind)), QStringLiteral("Review memories")) << kind;
    }
    EXPECT_EQ(contextSection(QStringLiteral("thread")), ActivitySection::threads);
    EXPECT_EQ(contextHeaderTitle(QStringLiteral("thread")), QStringLiteral("Review threads"));
}

// Read from the table, the order is: active query, loading with nothing listed, not connected,
// records held, a failure's text, the server's count, and last the "none yet" sentence. Each row
// sets a fact that a later rule would also match, or clears those before it, so moving a rule
// changes a row's result.
TEST(ContextListRulesTest, TheFirstHoldingRuleDecidesTheBody) {
    using Kind = ContextListBody::Kind;
    struct Case {
        ContextListFacts facts;
        ContextListBody body;
    };
    // A failure's text reaches the empty state word for word, without the "Could not load" prefix
    // that the detail line puts before it.
    const QString failed = QStringLiteral("Server stopped");
    // Two errors get special treatment: ContextRecordsState::noThreads and noMemories travel in
    // the error field but mean an empty list. With a count of 10 and noThreads the count sentence
    // wins, while with 10 and "Server stopped" the failure wins. The count sentence also has its
    // own singular form, so 1 gives "it is not listed" and 10 gives "none are listed".
    const Case cases[] = {
        // An active query shows results while a load runs and after the library went away.
        {contextRulesList("memory", false, true, true, true), {Kind::searchResults, {}}},
        {contextRulesList("memory", true, false, true, false), {Kind::progress, QStringLiteral("Loading memories…")}},
        // A reload keeps the records already listed, and the user's place in them.
        {contextRulesList("memory", true, false, true, true), {Kind::records, {}}},
        {contextRulesList("thread", false, false, true, false), {Kind::progress, QStringLiteral("Loading threads…")}},
        // Not connected: the connect message whatever records are still held.
        {contextRulesList("memory", false, false, false, true), {Kind::emptyState, contextConnectMessage}},
        {contextRulesList("memory", true, false, false, false), {Kind::emptyState, QStringLiteral("No memories yet.")}},
        {contextRulesList("thread", true, false, false, false), {Kind::emptyState, QStringLiteral("No threads yet.")}},
        {contextRulesList("thread", true, false, false, false, failed), {Kind::emptyState, failed}},
        // Older records stay listed beside a failure.
        {contextRulesList("thread", true, false, false, true, failed), {Kind::records, {}}},
        // The server counts records that are not listed: never "none yet" beside that count.
        {countedOnServer(contextRulesList("thread", true, false, false, false), 10),
         {Kind::emptyState, QStringLiteral("The server tracks 10 threads; none are listed here yet. Refresh to list them.")}},
        {countedOnServer(contextRulesList("thread", true, false, false, false, ContextRecordsState::noThreads), 10),
         {Kind::emptyState, QStringLiteral("The server tracks 10 threads; none are listed here yet. Refresh to list them.")}},
        {countedOnServer(contextRulesList("memory", true, false, false, false, ContextRecordsState::noMemories), 1),
         {Kind::emptyState, QStringLiteral("The server stores 1 memory; it is not listed here yet. Refresh to list it.")}},
        {countedOnServer(contextRulesList("thread", true, false, false, false), 1),
         {Kind::emptyState, QStringLiteral("The server tracks 1 thread; it is not listed here yet. Refresh to list it.")}},
        // A failure still says what went wrong.
        {countedOnServer(contextRulesList("thread", true, false, false, false, failed), 10), {Kind::emptyState, failed}},
    };
    // The message is the expected text, which is empty for the rows that expect records or search
    // results. Those rows are told apart by the compared values alone.
    for (const Case& entry : cases)
        EXPECT_EQ(contextListBody(entry.facts), entry.body) << qPrintable(entry.body.text);
}

TEST(ContextListRulesTest, TheDetailLineFollowsTheQueryThenTheHeadline) {
    // One set of facts is changed step by step and earlier facts stay set, so each check shows
    // that the newest fact outranks those before it.
    ContextListFacts facts = contextRulesList("memory", true, false, false, true);
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Browse the durable context your Kiv can recall."));
    facts.headline = QStringLiteral("50 of 120");
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("50 of 120"));
    // The headline still holds "50 of 120" here, so the lookup sentence proves that an active
    // query hides it.
    facts.queryActive = true;
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Lookup across stored memories"));
    facts.searching = true;
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Looking up…"));
    facts.kind = QStringLiteral("thread");
    // Searching has to be cleared along with the change of kind. Left on, the line would still
    // read "Looking up…", which does not name the kind, and the thread wording would go untested.
    facts.searching = false;
    EXPECT_EQ(contextListDetail(facts), QStringLiteral("Lookup across stored threads"));
}

TEST(ContextListRulesTest, StatsCountStoredThenShownOnlyWhileConnected) {
    ContextListFacts facts = contextRulesList("memory", true, false, false, true);
    // The two counts differ on purpose: with equal numbers a swap of the stored and shown entries
    // would pass unnoticed.
    facts.serverCount = 120;
    facts.recordCount = 50;
    const QList<ActivityStatEntry> stats = contextListStats(facts);
    // An assertion that ends the test, because the lines below index both entries and would read
    // past the end of a shorter list.
    ASSERT_EQ(stats.size(), 2);
    EXPECT_EQ(stats[0].value, QStringLiteral("120"));
    EXPECT_EQ(stats[0].label, QStringLiteral("STORED"));
    EXPECT_EQ(stats[1].value, QStringLiteral("50"));
    EXPECT_EQ(stats[1].label, QStringLiteral("SHOWN"));
    facts.kind = QStringLiteral("thread");
    facts.serverCount = 12345;
    EXPECT_EQ(contextListStats(facts)[0].label, QStringLiteral("TRACKED"));
    // The expected text is made with the same default locale, so the test holds wherever the
    // thousands separator differs: 12345 is "12,345" in one locale and "12.345" in another.
    EXPECT_EQ(contextListStats(facts)[0].value, QLocale().toString(12345));
    // Both counts are still set, so the empty list comes from the lost connection and not from
    // missing numbers. The search bar goes by the same fact.
    facts.available = false;
    EXPECT_TRUE(contextListStats(facts).isEmpty());
    EXPECT_FALSE(contextShowsSearchBar(facts));
}

// The order is hits, then the error, then progress, then the no-match sentence. The second row
// fixes the middle of it: searching is true and an error is held, and the error is shown. Progress
// is thus left for a search with neither hits nor an error.
TEST(ContextListRulesTest, SearchResultsShowProgressErrorsNoMatchOrHits) {
    using Kind = ContextSearchResults::Kind;
    struct Case {
        const char* kind;
        bool searching;
        bool hasHits;
        std::optional<QString> error;
        ContextSearchResults results;
    };
    const QString failed = QStringLiteral("Unauthorized");
    const Case cases[] = {
        {"memory", true, false, std::nullopt, {Kind::progress, QStringLiteral("Looking up…")}},
        {"memory", true, false, failed, {Kind::emptyState, failed}},
        {"memory", false, false, failed, {Kind::emptyState, failed}},
        // Earlier hits stay listed beside a later failure or a newer search.
        {"memory", false, true, failed, {Kind::hits, {}}},
        {"memory", true, true, std::nullopt, {Kind::hits, {}}},
        {"memory", false, false, std::nullopt, {Kind::emptyState, QStringLiteral("No memories match that lookup.")}},
        {"thread", false, false, std::nullopt, {Kind::emptyState, QStringLiteral("No threads match that lookup.")}},
    };
    for (const Case& entry : cases) {
        // Fresh facts for each row, so no error or flag carries over from the row before. The
        // query and meaning-search flags stay at their defaults, since the rows do not vary them.
        ContextSearchFacts facts;
        facts.kind = QString::fromLatin1(entry.kind);
        facts.searching = entry.searching;
        facts.hasHits = entry.hasHits;
        facts.error = entry.error;
        EXPECT_EQ(contextSearchResults(facts), entry.results) << qPrintable(entry.results.text);
    }
}

TEST(ContextListRulesTest, TheKeywordOnlyCaptionShowsForAnActiveQueryWithoutMeaningSearch) {
    // The caption needs both facts: a query is active and meaning search is not available. The
    // three steps change one or both and show that neither fact is enough alone.
    ContextSearchFacts facts;
    facts.queryActive = true;
    facts.semanticAvailable = false;
    EXPECT_TRUE(contextShowsKeywordCaption(facts));
    facts.semanticAvailable = true;
    EXPECT_FALSE(contextShowsKeywordCaption(facts));
    facts.queryActive = false;
    facts.semanticAvailable = false;
    EXPECT_FALSE(contextShowsKeywordCaption(facts));
    // The reason given depends on the kind: memories lack an index that could be there, while
    // threads have none at all.
    EXPECT_EQ(contextKeywordOnlyCaption(QStringLiteral("memory")),
              QStringLiteral("Keyword only \u2014 meaning search needs the Kiv memory index"));
    EXPECT_EQ(contextKeywordOnlyCaption(QStringLiteral("thread")),
              QStringLiteral("Keyword only \u2014 threads have no meaning index"));
}

TEST(ContextListRulesTest, TheRecordPaneShowsOnlyWhatTheRecordHas) {
    struct Case {
        ContextDetailFacts facts;
        ContextDetailLook look;
    };
    // Builds the expected look from positional flags. The file flag is passed on twice because two
    // parts of the look depend on it together, so no row can expect one without the other.
    const auto look = [](const char* back, bool record, bool subtitle, bool emptyBody, bool file, bool note,
                         bool error) {
        return ContextDetailLook{QString::fromLatin1(back), record, subtitle, emptyBody, file, file, note, error};
    };
    // The first row sets both the note and the error with no record: the note is dropped and the
    // error kept. The third and last rows differ only in the final loading flag. With a record and
    // no body, false gives the empty-body text and true withholds it. A missing kind and the
    // unknown "other" both give "Memories" as the way back.
    const Case cases[] = {
        // Nothing open: the header and the error only.
        {{std::nullopt, false, false, false, false, true, true}, look("Memories", false, false, false, false, false, true)},
        {{QStringLiteral("thread"), false, false, false, false, false, false},
         look("Threads", false, false, false, false, false, false)},
        {{QStringLiteral("memory"), true, false, false, false, false, false},
         look("Memories", true, false, true, false, false, false)},
        {{QStringLiteral("other"), true, true, true, true, true, true}, look("Memories", true, true, false, true, true, true)},
        // A record opened by its id and title alone while its full record loads: no false empty body.
        {{QStringLiteral("memory"), true, false, false, false, false, false, true},
         look("Memories", true, false, false, false, false, false)},
    };
    for (const Case& entry : cases) EXPECT_EQ(contextDetailLook(entry.facts), entry.look);
}
