// Session search hits, the keyword search over loaded rows, recency ordering and the timestamp
// readers, in a fixed zone.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/search/search_recency.h"
#include "models/sessions/session_search_hit.h"
#include "support-app/printers.h"

namespace {

// A fixed offset of one hour ahead of UTC has no daylight saving, so the expected instants do not
// depend on the machine's zone. It must stay above fourteenthMidnight, which is built from it
// during the same file's start-up initialization.
const QTimeZone searchZone = QTimeZone(3600);

// Text that does not parse as a JSON object reaches decode as an empty object, so a typo in a test
// string shows up as a missing id rather than as a parse error.
std::optional<SessionSearchHit> hitFrom(const char* json) {
    return SessionSearchHit::decode(JSONValue::fromJson(QJsonDocument::fromJson(json).object()));
}

// The bare id goes into sessionId and the prefixed form into id; the tests below compare
// sessionId. Fields not set here keep the defaults of ClaudeSession.
ClaudeSession searchRow(const QString& id, const QString& name, const QString& workspace = QString()) {
    ClaudeSession row;
    row.sessionId = id;
    row.id = QStringLiteral("claude:") + id;
    row.name = name;
    row.workspace = workspace;
    return row;
}

TEST(SessionSearchHit, decodesTheRowAndItsScore) {
    // The hit's id joins provider and row id, so "codex" and "s1" give "codex:s1".
    const auto hit = hitFrom(R"({"id": "s1", "provider": "codex", "snippet": "…build…", "match": "both", "score": 0.42})");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id(), QStringLiteral("codex:s1"));
    EXPECT_EQ(hit->snippet, QStringLiteral("…build…"));
    EXPECT_DOUBLE_EQ(hit->score, 0.42);
    EXPECT_EQ(hit->matchLabel(), QStringLiteral("Keyword + meaning"));

    // With no score member the component scores stand in: 0.4 and 0.7 give 0.7, and with neither
    // present the score is 0.
    EXPECT_DOUBLE_EQ(hitFrom(R"({"id": "s", "keywordScore": 0.4, "semanticScore": 0.7})")->score, 0.7);
    EXPECT_DOUBLE_EQ(hitFrom(R"({"id": "s"})")->score, 0);
    // A score sent as text is not converted. "0.9" is passed over and the keyword score 0.3
    // counts.
    EXPECT_DOUBLE_EQ(hitFrom(R"({"id": "s", "score": "0.9", "keywordScore": 0.3})")->score, 0.3);
    // A match of the wrong type reads as "keyword" and does not cost the hit.
    EXPECT_EQ(hitFrom(R"({"id": "s", "match": 3})")->match, QStringLiteral("keyword"));
    // The id is the one member a hit cannot do without; a snippet and a full score do not make up
    // for it.
    EXPECT_FALSE(hitFrom(R"({"snippet": "great", "score": 1})"));
}

TEST(SessionSearchHit, matchLabels) {
    // An empty or unknown kind, such as "fuzzy", takes the plain keyword label, so a new kind from
    // the server still shows something readable.
    for (const auto& [match, label] : {std::pair{"both", "Keyword + meaning"}, std::pair{"semantic", "Meaning"},
                                       std::pair{"keyword", "Keyword"}, std::pair{"", "Keyword"},
                                       std::pair{"fuzzy", "Keyword"}}) {
        SessionSearchHit hit;
        hit.match = QString::fromUtf8(match);
        EXPECT_EQ(hit.matchLabel(), QString::fromUtf8(label)) << match;
    }
}

TEST(SessionSearchHit, tokenizesIntoDistinctLongEnoughNonStopWords) {
    // Words are lowercased, split at punctuation and listed once in order of first appearance, so
    // the second "API" adds nothing. Two characters are enough for a word, as 日本 shows below, so
    // "vs" goes as a stop word and not for its length.
    EXPECT_EQ(SessionSearchHit::tokenize(QStringLiteral("The API vs. the GUI: API-key")),
              (QStringList{"api", "gui", "key"}));
    // The single letters are too short and "to" is a stop word. The result is an empty list, which
    // the scoring and the local search below must cope with.
    EXPECT_TRUE(SessionSearchHit::tokenize(QStringLiteral("a b c to")).isEmpty());
    // Letters of any script count; an accented letter written with a combining mark is one
    // character, so "é" alone is too short and "ég" is long enough.
    EXPECT_EQ(SessionSearchHit::tokenize(QStringLiteral("Ünïcode_日本 e\u0301 e\u0301g")),
              (QStringList{QStringLiteral("ünïcode"), QStringLiteral("日本"), QStringLiteral("e\u0301g")}));
    // Pins the size of the stop word list, so adding or removing a word there means changing this
    // number too.
    EXPECT_EQ(SessionSearchHit::stopwords().size(), 21);
}

// The expected values fit a weight of 1 for a word found in the first text and 0.65 for one found
// only in the second, summed and divided by the number of words. Change the weights and these
// numbers have to be worked out again.
TEST(SessionSearchHit, scores) {
    const QStringList three = {"alpha", "beta", "gamma"};
    // No words gives 0, even though both texts hold "alpha"; an average over zero words would have
    // no value.
    EXPECT_DOUBLE_EQ(SessionSearchHit::keywordScore({}, QStringLiteral("alpha"), QStringLiteral("alpha")), 0);
    // One of three words, found in the second text only, would come to 0.65 / 3, about 0.217, yet
    // 0 is expected: so weak a match counts as none. The 0.325 further down is still kept.
    EXPECT_DOUBLE_EQ(SessionSearchHit::keywordScore(three, QStringLiteral("x"), QStringLiteral("x\nalpha\nx")), 0);
    // One of three words in the first text gives a third, whatever the letter case. A third has no
    // exact binary form, hence the tolerance.
    EXPECT_NEAR(SessionSearchHit::keywordScore(three, QStringLiteral("Alpha"), QStringLiteral("")), 1.0 / 3, 1e-12);
    // "alpha" in the first text and "beta" in the second give (1 + 0.65) / 2 = 0.825.
    EXPECT_DOUBLE_EQ(SessionSearchHit::keywordScore({"alpha", "beta"}, QStringLiteral("ALPHA"), QStringLiteral("beta")),
                     0.825);
    // Only "beta" is found, and in the second text: 0.65 / 2 = 0.325.
    EXPECT_DOUBLE_EQ(SessionSearchHit::keywordScore({"alpha", "beta"}, QStringLiteral("x"), QStringLiteral("beta")), 0.325);
    EXPECT_DOUBLE_EQ(SessionSearchHit::keywordScore(three, QStringLiteral("alpha beta gamma"), QString()), 1.0);
}

TEST(SessionSearchHit, localHitsAreBestFirstStableAndLimited) {
    // For "parser fix", rows 1 and 3 hold both words in the name, row 2 holds "parser" in its
    // workspace only, and row 4 holds neither, so it must not appear.
    QList<ClaudeSession> rows = {searchRow("1", "fix parser"), searchRow("2", "other", "parser-work"),
                                 searchRow("3", "parser fix"), searchRow("4", "nothing")};
    const QList<SessionSearchHit> hits = SessionSearchHit::keywordHits(QStringLiteral("parser fix"), rows);
    ASSERT_EQ(hits.size(), 3);
    // Rows 1 and 3 tie because word order does not matter, and a tie keeps the order of the input.
    // Row 2 comes last although it stood between them.
    EXPECT_EQ(hits.at(0).session.sessionId, QStringLiteral("1"));
    EXPECT_EQ(hits.at(1).session.sessionId, QStringLiteral("3"));
    EXPECT_EQ(hits.at(2).session.sessionId, QStringLiteral("2"));
    EXPECT_EQ(hits.at(0).snippet, QStringLiteral("fix parser"));
    EXPECT_EQ(hits.at(0).match, QStringLiteral("keyword"));

    // A limit of 0 is raised to 1; three rows match "parser", so the single hit comes from the
    // limit.
    EXPECT_EQ(SessionSearchHit::keywordHits(QStringLiteral("parser"), rows, 0).size(), 1);
    QList<ClaudeSession> many;
    for (int index = 0; index < 80; ++index) many << searchRow(QString::number(index), QStringLiteral("parser"));
    // The upper end is held at 50: all 80 rows match and 80 are asked for, yet 50 come back.
    EXPECT_EQ(SessionSearchHit::keywordHits(QStringLiteral("parser"), many, 80).size(), 50);
    // A query with no usable word finds nothing instead of matching every row.
    EXPECT_TRUE(SessionSearchHit::keywordHits(QStringLiteral("a to"), many).isEmpty());
}

struct DatedScore {
    QString name;
    std::optional<QDateTime> date;
    double score;
};

// The sorter knows nothing of the item type and reads date and score through the two functions
// passed in. Reducing the result to names keeps a failed comparison readable.
QStringList namesSorted(const QList<DatedScore>& items, SearchRecency recency) {
    QStringList names;
    for (const DatedScore& item : search_recency::sorted<DatedScore>(
             items, recency, [](const DatedScore& i) { return i.date; }, [](const DatedScore& i) { return i.score; }))
        names << item.name;
    return names;
}

TEST(SearchRecency, ordersByDateOrScoreWithUndatedLast) {
    const QDateTime early(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime late = early.addDays(1);
    // The items are listed out of order and include two equal ones, earlyLow and earlyLowTwin,
    // whose relative order shows whether the sort is stable.
    const QList<DatedScore> items = {{"undatedHigh", std::nullopt, 0.9}, {"earlyLow", early, 0.1},
                                     {"lateLow", late, 0.2},            {"lateHigh", late, 0.8},
                                     {"earlyLowTwin", early, 0.1},       {"undatedLow", std::nullopt, 0.2}};
    // On the same date the higher score goes first, so lateHigh (0.8) precedes lateLow (0.2).
    // Undated items follow all dated ones, ordered by score among themselves.
    EXPECT_EQ(namesSorted(items, SearchRecency::newest),
              (QStringList{"lateHigh", "lateLow", "earlyLow", "earlyLowTwin", "undatedHigh", "undatedLow"}));
    // Not the reverse of newest: only the dates turn round. Ties still put the higher score first,
    // and undated items still come last.
    EXPECT_EQ(namesSorted(items, SearchRecency::oldest),
              (QStringList{"earlyLow", "earlyLowTwin", "lateHigh", "lateLow", "undatedHigh", "undatedLow"}));
    // By score an undated item is no longer held back, so undatedHigh leads with 0.9. At 0.2 the
    // dated lateLow stays ahead of undatedLow, which is also their input order.
    EXPECT_EQ(namesSorted(items, SearchRecency::match),
              (QStringList{"undatedHigh", "lateHigh", "lateLow", "undatedLow", "earlyLow", "earlyLowTwin"}));
}

TEST(SearchRecency, namesAndRawValues) {
    EXPECT_EQ(search_recency::fromRawValue(QStringLiteral("match")), SearchRecency::match);
    // Raw values are matched with their exact case, so a capitalized form such as a title is
    // refused instead of being read as a value.
    EXPECT_FALSE(search_recency::fromRawValue(QStringLiteral("Newest")));
    EXPECT_EQ(search_recency::title(SearchRecency::match), QStringLiteral("Best match"));
    EXPECT_EQ(session_clock::fromRawValue(QStringLiteral("pinned")), SessionClock::pinned);
    EXPECT_FALSE(session_clock::fromRawValue(QStringLiteral("Updated")));
    EXPECT_EQ(session_clock::title(SessionClock::opened), QStringLiteral("Opened"));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// An empty instant means the text must be refused.
struct StampCase {
    const char* name;
    const char* text;
    std::optional<QDateTime> instant;
};

class SearchRecencyStamp : public testing::TestWithParam<StampCase> {};

TEST_P(SearchRecencyStamp, parses) {
    // QDateTime compares instants, not zones, so an expectation written in UTC matches a result
    // held in another zone.
    EXPECT_EQ(search_recency::parseStamp(QString::fromUtf8(GetParam().text), searchZone), GetParam().instant);
}

// Midnight in the search zone, which is 23:00 UTC on the 13th. Reading a bare date as UTC would be
// an hour off and fail.
const QDateTime fourteenthMidnight(QDate(2025, 3, 14), QTime(0, 0), searchZone);

// A time counts only when the text also names a zone: 09:30:00.250+01:00 is 08:30:00.250 UTC, but
// the same stamp without an offset falls back to its date at midnight. The date needs its full ten
// characters, so "2025-3-1" is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchRecencyStamp,
    testing::Values(
        StampCase{"zuluWithBlanks", " 2025-03-14T09:30:00Z \n", QDateTime(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc())},
        StampCase{"fractionAndOffset", "2025-03-14T09:30:00.250+01:00",
                  QDateTime(QDate(2025, 3, 14), QTime(8, 30, 0, 250), QTimeZone::utc())},
        StampCase{"bareDate", "2025-03-14", fourteenthMidnight},
        StampCase{"dateWithClockIgnored", "2025-03-14 18:40", fourteenthMidnight},
        StampCase{"noZoneFallsToTheDate", "2025-03-14T09:30:00", fourteenthMidnight},
        StampCase{"dayFirst", "14/03/2025", std::nullopt}, StampCase{"tooShort", "2025-3-1", std::nullopt},
        StampCase{"empty", "", std::nullopt}, StampCase{"blanks", "   ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchRecency, meetingStamps) {
    // Date and clock text are combined in the given zone, so 3:05 PM becomes 15:05 there and not
    // in UTC.
    EXPECT_EQ(search_recency::meetingStamp(QStringLiteral("2025-03-14"), QStringLiteral("3:05 PM"), QString(), searchZone),
              QDateTime(QDate(2025, 3, 14), QTime(15, 5), searchZone));
    // With no date given, the start of the file name supplies it, and with no clock text the time
    // is midnight.
    EXPECT_EQ(search_recency::meetingStamp(QString(), QString(), QStringLiteral("2025-03-14-weekly.md"), searchZone),
              fourteenthMidnight);
    // The file name helps only when the date is empty. A date that is present but unreadable gives
    // no result, although the name holds a good one.
    EXPECT_FALSE(search_recency::meetingStamp(QStringLiteral("2025-03-1x"), QString(),
                                              QStringLiteral("2025-03-14-weekly.md"), searchZone));
    // Three readable numbers are not enough; month 13 does not form a real date.
    EXPECT_FALSE(search_recency::meetingStamp(QStringLiteral("2025-13-01"), QString(), QString(), searchZone));
    // Empty pieces are dropped before the three are read.
    EXPECT_EQ(search_recency::meetingStamp(QStringLiteral("2025--03-1"), QString(), QString(), searchZone),
              QDateTime(QDate(2025, 3, 1), QTime(0, 0), searchZone));
}

TEST(SearchRecency, clockTexts) {
    using search_recency::ClockTime;
    EXPECT_EQ(search_recency::parseClock(QStringLiteral("3:05 PM")), (ClockTime{15, 5}));
    EXPECT_EQ(search_recency::parseClock(QStringLiteral(" 3:05PM ")), (ClockTime{15, 5}));
    // Twelve in the morning is hour 0, so adding 12 only for PM would not be enough.
    EXPECT_EQ(search_recency::parseClock(QStringLiteral("12:10 AM")), (ClockTime{0, 10}));
    EXPECT_EQ(search_recency::parseClock(QStringLiteral("09:30")), (ClockTime{9, 30}));
    EXPECT_EQ(search_recency::parseClock(QStringLiteral("9:30")), (ClockTime{9, 30}));
    EXPECT_EQ(search_recency::parseClock(QStringLiteral("15:45")), (ClockTime{15, 45}));
    EXPECT_FALSE(search_recency::parseClock(QStringLiteral("")));
    EXPECT_FALSE(search_recency::parseClock(QStringLiteral("noon")));
    // The shape is right but the hour is out of range, so no time is returned rather than one
    // wrapped to 1:00.
    EXPECT_FALSE(search_recency::parseClock(QStringLiteral("25:00")));
}

}  // namespace
