// The meeting library's decisions as tables: the content state, the empty-state sentence, the
// toolbar's detail line, domain picker and suggestions title, the search results' state, the
// banner's buttons and the header's detail line and stats, in en_US and de_DE with the month in UTC.
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_library_rules.h"
#include "support-app/printers.h"

namespace {



// Sets the month alone and leaves the rest at its defaults: no query, nothing running, no error
// and nothing loaded. The tables below change just the facts they are about, so a changed default
// in MeetingLibraryFacts would shift many expectations.
MeetingLibraryFacts libraryRulesFacts() {
    MeetingLibraryFacts facts;
    facts.month = QStringLiteral("2025-03");
    return facts;
}

// A case holds a function that edits the base facts in place, so it states only how it differs
// from them.
struct LibraryContentCase {
    const char* name;
    std::function<void(MeetingLibraryFacts&)> arrange;
    MeetingLibraryContent expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const LibraryContentCase& c, std::ostream* out) { *out << c.name; }

class MeetingLibraryContentState : public testing::TestWithParam<LibraryContentCase> {};

// The order under test is an active query first, then a load or an error while nothing is held,
// then the list if rows are visible, and otherwise the empty sentence.
TEST_P(MeetingLibraryContentState, showsTheFirstStateWhoseConditionHolds) {
    MeetingLibraryFacts facts = libraryRulesFacts();
    GetParam().arrange(facts);
    EXPECT_EQ(meetingLibraryContent(facts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingLibraryContentState,
    testing::Values(
        LibraryContentCase{"an active query wins over a load and an error",
                           [](MeetingLibraryFacts& f) {
                               // The query, the load and the error are set together, so the result
                               // shows which one takes precedence.
                               f.queryActive = true;
                               f.loading = true;
                               f.error = QStringLiteral("Server stopped");
                           },
                           MeetingLibraryContent::searchResults},
        LibraryContentCase{"loading with nothing loaded", [](MeetingLibraryFacts& f) { f.loading = true; },
                           MeetingLibraryContent::loading},
        LibraryContentCase{"loading with rows held keeps the list",
                           [](MeetingLibraryFacts& f) {
                               // meetingsEmpty tells whether anything is loaded, and
                               // visibleMeetings how many rows pass the filters. Both have to
                               // change to describe a list on screen, because neither is derived
                               // from the other here.
                               f.loading = true;
                               f.meetingsEmpty = false;
                               f.visibleMeetings = 3;
                           },
                           MeetingLibraryContent::list},
        LibraryContentCase{"an error with nothing loaded",
                           [](MeetingLibraryFacts& f) { f.error = QStringLiteral("Server stopped"); }, MeetingLibraryContent::error},
        LibraryContentCase{"an error with rows held keeps the list",
                           [](MeetingLibraryFacts& f) {
                               f.error = QStringLiteral("Server stopped");
                               f.meetingsEmpty = false;
                               f.visibleMeetings = 1;
                           },
                           MeetingLibraryContent::list},
        LibraryContentCase{"an error with rows held but none visible is the empty sentence",
                           [](MeetingLibraryFacts& f) {
                               // visibleMeetings stays at 0, as when a filter hides the loaded
                               // rows. The error is shown only when nothing is loaded, so this
                               // falls through to the empty sentence.
                               f.error = QStringLiteral("Server stopped");
                               f.meetingsEmpty = false;
                           },
                           MeetingLibraryContent::empty},
        LibraryContentCase{"nothing loaded and nothing running", [](MeetingLibraryFacts&) {}, MeetingLibraryContent::empty},
        LibraryContentCase{"rows visible", [](MeetingLibraryFacts& f) {
                               f.meetingsEmpty = false;
                               f.visibleMeetings = 2;
                           },
                           MeetingLibraryContent::list}));

struct LibraryTextCase {
    const char* locale;
    std::function<void(MeetingLibraryFacts&)> arrange;
    // The expected texts contain characters such as "ä" and "…", so the test reads them as UTF-8.
    const char* emptyCopy;
    const char* listDetail;
};

void PrintTo(const LibraryTextCase& c, std::ostream* out) { *out << c.locale << " " << c.listDetail; }

class MeetingLibraryTexts : public testing::TestWithParam<LibraryTextCase> {};

// Both functions get the same facts, but the empty sentence ignores the search and the count: it
// names the month or day even in the cases where a query is active or rows are visible. Passing
// UTC keeps the titles independent of the machine's time zone.
TEST_P(MeetingLibraryTexts, describeTheMonthTheDayOrTheSearch) {
    MeetingLibraryFacts facts = libraryRulesFacts();
    GetParam().arrange(facts);
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    EXPECT_EQ(meetingLibraryEmptyCopy(facts, locale, QTimeZone::utc()), QString::fromUtf8(GetParam().emptyCopy));
    EXPECT_EQ(meetingLibraryListDetail(facts, locale, QTimeZone::utc()), QString::fromUtf8(GetParam().listDetail));
}

// The locale changes only the month or date, so de_DE gives "0 in März 2025" with the English
// words around it. A month key that cannot be parsed, such as "soon", is shown as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingLibraryTexts,
    testing::Values(
        LibraryTextCase{"en_US", [](MeetingLibraryFacts& f) { f.visibleMeetings = 12; },
                        "No meetings stored in March 2025.", "12 in March 2025"},
        LibraryTextCase{"de_DE", [](MeetingLibraryFacts& f) { f.visibleMeetings = 0; },
                        "No meetings stored in März 2025.", "0 in März 2025"},
        LibraryTextCase{"de_DE",
                        [](MeetingLibraryFacts& f) {
                            // A chosen day replaces the month in both texts, and the empty
                            // sentence gains the hint about picking another day.
                            f.day = QStringLiteral("2025-03-14");
                            f.visibleMeetings = 2;
                        },
                        "No meetings stored on 14. März 2025. Pick another day, or show the whole month.",
                        "2 on 14. März 2025"},
        LibraryTextCase{"en_US",
                        [](MeetingLibraryFacts& f) {
                            // No hits are held yet, so the detail line reports progress and not a
                            // count of zero.
                            f.queryActive = true;
                            f.searching = true;
                        },
                        "No meetings stored in March 2025.", "Looking up…"},
        LibraryTextCase{"en_US",
                        [](MeetingLibraryFacts& f) {
                            // Earlier hits stay counted while the next search runs.
                            f.queryActive = true;
                            f.searching = true;
                            // This flag moves the line from the progress text to a count, and the
                            // number itself comes from visibleSearchHits.
                            f.searchHitsEmpty = false;
                            f.visibleSearchHits = 3;
                        },
                        "No meetings stored in March 2025.", "3 across stored calls"},
        LibraryTextCase{"de_DE",
                        [](MeetingLibraryFacts& f) {
                            // The search has finished here, and the wording is the same for one
                            // hit as for several.
                            f.queryActive = true;
                            f.searchHitsEmpty = false;
                            f.visibleSearchHits = 1;
                        },
                        "No meetings stored in März 2025.", "1 across stored calls"},
        LibraryTextCase{"en_US", [](MeetingLibraryFacts& f) { f.month = QStringLiteral("soon"); },
                        "No meetings stored in soon.", "0 in soon"}));

// The count is appended from 1 upwards. Zero and negative values give the bare title, so -2 never
// reaches the button.
TEST(MeetingLibraryToolbarRules, suggestionsTitleCountsOnlyFromOne) {
    EXPECT_EQ(meetingSuggestionsLabel(-2), "Suggested merges");
    EXPECT_EQ(meetingSuggestionsLabel(0), "Suggested merges");
    EXPECT_EQ(meetingSuggestionsLabel(1), "Suggested merges · 1");
    EXPECT_EQ(meetingSuggestionsLabel(4), "Suggested merges · 4");
}

// The option list includes "all", so one real domain already makes two entries and the picker
// needs a third before it appears by itself. During a search it is shown even with one domain.
TEST(MeetingLibraryToolbarRules, domainPickerShowsForTwoDomainsOrASearch) {
    const QStringList oneDomain{"all", "work"};
    const QStringList twoDomains{"all", "sales_ops", "work"};
    EXPECT_FALSE(meetingDomainPickerShown(oneDomain, false));
    EXPECT_TRUE(meetingDomainPickerShown(oneDomain, true));
    EXPECT_TRUE(meetingDomainPickerShown(twoDomains, false));
}

// Underscores become spaces, and each word gets a capital first letter with the rest in lower
// case, so "WORK" turns into "Work". The loop runs both locales in one test, and streaming the
// name tells which of them failed.
TEST(MeetingLibraryToolbarRules, domainLabelsAreSpacedAndCapitalisedInTheLocale) {
    for (const char* name : {"en_US", "de_DE"}) {
        const QLocale locale(QString::fromLatin1(name));
        EXPECT_EQ(meetingDomainOptionLabel(QStringLiteral("sales_ops"), locale), "Sales Ops") << name;
        EXPECT_EQ(meetingDomainOptionLabel(QStringLiteral("team_sync"), locale), "Team Sync") << name;
        EXPECT_EQ(meetingDomainOptionLabel(QStringLiteral("WORK"), locale), "Work") << name;
        // The first letter lies outside ASCII, so the casing has to be Unicode-aware for "über" to
        // become "Über".
        EXPECT_EQ(meetingDomainOptionLabel(QStringLiteral("über_uns"), locale), "Über Uns") << name;
    }
}

// The second argument says whether semantic search is available. The note appears when a query is
// active and it is not, which matches the reply with semanticAvailable false in the body test.
TEST(MeetingLibraryToolbarRules, keywordOnlyNoteNeedsAnActiveQuery) {
    EXPECT_TRUE(meetingKeywordOnlyNoteShown(true, false));
    EXPECT_FALSE(meetingKeywordOnlyNoteShown(false, false));
    EXPECT_FALSE(meetingKeywordOnlyNoteShown(true, true));
}

struct SearchResultsCase {
    bool searching;
    bool hitsEmpty;
    // Optional, so that having no error is distinct from an error with empty text.
    std::optional<QString> error;
    MeetingSearchResults expected;
};

// The flags print as 1 or 0 with the error text behind them, so searching with hits and no error
// reads "10". The conversion is needed because a QString cannot be written to a std::ostream
// directly.
void PrintTo(const SearchResultsCase& c, std::ostream* out) {
    *out << c.searching << c.hitsEmpty << c.error.value_or(QString()).toStdString();
}

class MeetingSearchResultsState : public testing::TestWithParam<SearchResultsCase> {};

TEST_P(MeetingSearchResultsState, showsTheFirstStateWhoseConditionHolds) {
    EXPECT_EQ(meetingSearchResults(GetParam().searching, GetParam().hitsEmpty, GetParam().error), GetParam().expected);
}

using MeetingResultsKind = MeetingSearchResults::Kind;
// The cases fix the order: hits win over everything else, so they stay on screen during a new
// search and after an error. With no hits, an error wins over a running search and is shown word
// for word. Then comes the progress text, and last the sentence that nothing matched.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingSearchResultsState,
    testing::Values(
        SearchResultsCase{true, true, std::nullopt, {MeetingResultsKind::loading, "Looking up…"}},
        SearchResultsCase{true, false, std::nullopt, {MeetingResultsKind::hits, ""}},
        SearchResultsCase{true, true, "--query must be at least 2 characters",
                          {MeetingResultsKind::message, "--query must be at least 2 characters"}},
        SearchResultsCase{false, false, "Server stopped", {MeetingResultsKind::hits, ""}},
        SearchResultsCase{false, true, std::nullopt, {MeetingResultsKind::message, "No meetings match that lookup."}}));

// The first flag is true once either count is above zero. The second follows the first count and
// the third the second count, each from two upwards, so counts of 1 and 0 show the banner without
// a bulk button. The last flag turns false when either of the two boolean arguments is true; the
// bulk buttons then stay in place and are merely disabled.
TEST(MeetingCaptureBannerRules, showsForEitherListAndOffersBulkFromTwoRows) {
    EXPECT_EQ(meetingCaptureBanner(0, 0, false, false), (MeetingCaptureBannerLook{false, false, false, true}));
    EXPECT_EQ(meetingCaptureBanner(1, 0, false, false), (MeetingCaptureBannerLook{true, false, false, true}));
    EXPECT_EQ(meetingCaptureBanner(0, 1, false, false), (MeetingCaptureBannerLook{true, false, false, true}));
    EXPECT_EQ(meetingCaptureBanner(2, 3, false, false), (MeetingCaptureBannerLook{true, true, true, true}));
    EXPECT_EQ(meetingCaptureBanner(2, 0, true, false), (MeetingCaptureBannerLook{true, true, false, false}));
    EXPECT_EQ(meetingCaptureBanner(0, 2, false, true), (MeetingCaptureBannerLook{true, false, true, false}));
}

// Each argument is raised alone, which shows that any one of the three is enough to disable the
// button.
TEST(MeetingCaptureBannerRules, anOrphanBeingRecoveredKeepsItsButtonDisabled) {
    EXPECT_TRUE(meetingOrphanRecoverEnabled(false, false, false));
    EXPECT_FALSE(meetingOrphanRecoverEnabled(false, false, true));
    EXPECT_FALSE(meetingOrphanRecoverEnabled(true, false, false));
    EXPECT_FALSE(meetingOrphanRecoverEnabled(false, true, false));
}

// The facts build up and are not reset between the checks, so each new one has to outrank those
// already set. From strongest to weakest that is searching, active query, loading, error and the
// default line. Reordering the steps would change the expected texts.
TEST(MeetingsHeaderRules, detailLineFollowsSearchLoadAndError) {
    MeetingLibraryFacts facts = libraryRulesFacts();
    EXPECT_EQ(meetingsHeaderDetail(facts), "Saved calls by day · transcript and summary");
    facts.error = QStringLiteral("Server stopped");
    EXPECT_EQ(meetingsHeaderDetail(facts), "Server stopped");
    // The error is still set, but a running load hides it.
    facts.loading = true;
    EXPECT_EQ(meetingsHeaderDetail(facts), "Loading…");
    facts.queryActive = true;
    EXPECT_EQ(meetingsHeaderDetail(facts), "Lookup across stored calls");
    facts.searching = true;
    EXPECT_EQ(meetingsHeaderDetail(facts), "Looking up…");
}

struct MeetingsStatsCase {
    // Printed when a case fails. The generated test name uses the index instead, because
    // GoogleTest does not accept spaces in test names.
    const char* name;
    std::optional<QString> day;
    qsizetype visible;
    qint64 stored;
    // Holds days together with their number of meetings, and may include days with none, which
    // must not be counted.
    QList<LibraryMeetingDay> days;
    // Value and label pairs in display order, so a missing, extra or swapped entry fails the
    // comparison.
    QList<std::pair<QString, QString>> expected;
};

void PrintTo(const MeetingsStatsCase& c, std::ostream* out) { *out << c.name; }

class MeetingsStatsTable : public ::testing::TestWithParam<MeetingsStatsCase> {};

TEST_P(MeetingsStatsTable, entriesFollowTheDayTheStoreAndTheDaysWithCalls) {
    const MeetingsStatsCase& c = GetParam();
    MeetingLibraryFacts facts = libraryRulesFacts();
    facts.day = c.day;
    facts.visibleMeetings = c.visible;
    // Reduces the entries to plain pairs, so the comparison covers just the value and the label.
    QList<std::pair<QString, QString>> entries;
    for (const ActivityStatEntry& entry :
         meetingsStats(facts, c.stored, c.days, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()))
        entries.append({entry.value, entry.label});
    EXPECT_EQ(entries, c.expected);
}

// The first entry is always present, even with a value of 0, while the other two appear only above
// zero. In the case with a store, the day counts 1, 0 and 2 give "2" days with calls, and 15000
// becomes "15,000" through the locale's grouping. A stored count of -4 is treated like zero and
// adds no entry. A chosen day changes the first label to "ON" and the date but leaves the days
// with calls in place.
INSTANTIATE_TEST_SUITE_P(
    MeetingsHeaderRules, MeetingsStatsTable,
    ::testing::Values(
        MeetingsStatsCase{"an empty month with nothing stored is one entry", std::nullopt, 0, 0, {}, {{"0", "MARCH 2025"}}},
        MeetingsStatsCase{"days without meetings are not counted",
                          std::nullopt,
                          0,
                          0,
                          {{"2025-03-01", 0}, {"2025-03-02", 0}},
                          {{"0", "MARCH 2025"}}},
        MeetingsStatsCase{"a month with a store and days with calls",
                          std::nullopt,
                          1204,
                          15000,
                          {{"2025-03-03", 1}, {"2025-03-10", 0}, {"2025-03-14", 2}},
                          {{"1,204", "MARCH 2025"}, {"15,000", "STORED"}, {"2", "DAYS WITH CALLS"}}},
        MeetingsStatsCase{"a chosen day labels the first entry with the day as the locale writes it",
                          QStringLiteral("2025-03-14"),
                          2,
                          0,
                          {{"2025-03-14", 2}},
                          {{"2", "ON MAR 14, 2025"}, {"1", "DAYS WITH CALLS"}}},
        MeetingsStatsCase{"a negative stored count is left out", std::nullopt, 3, -4, {}, {{"3", "MARCH 2025"}}}),
    [](const ::testing::TestParamInfo<MeetingsStatsCase>& info) { return "case" + std::to_string(info.index); });

TEST(MeetingsHeaderRules, aMonthKeyThatDoesNotParseIsItsOwnLabelUpperCased) {
    // Built without libraryRulesFacts, since the month key is the one fact that matters here and
    // must not be a valid month.
    MeetingLibraryFacts facts;
    facts.month = QStringLiteral("spring-x");
    const QList<ActivityStatEntry> stats = meetingsStats(facts, 0, {}, QLocale(QLocale::English), QTimeZone::utc());
    // With nothing stored and no days, only the month entry remains. The assertion stops the test
    // before the index below could go out of range.
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].label, QStringLiteral("SPRING-X"));
}

}  // namespace
