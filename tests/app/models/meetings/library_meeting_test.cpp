// Library rows and search hits: lenient decoding, the composed record identity, the derived
// flags, the domain label and the one-line subtitle.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/library_meeting.h"
#include "support-app/printers.h"

namespace {

JSONValue libraryJson(const char* json) {
    // Wrapping the text as a member allows top-level values that are not objects, such as the bare
    // null in the identity rows.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

// Returns the optional undecided, so tests can check refusal. Those that dereference it directly
// rely on the JSON having a file name and a month.
std::optional<LibraryMeeting> libraryRow(const char* json) {
    return LibraryMeeting::decode(libraryJson(json));
}

// Fixed so that dates and capital letters come out the same whatever the locale of the machine.
const QLocale libraryEnglish(QStringLiteral("en_US"));

// The expected record id doubles as the expected outcome: a row that has one must decode and one
// without must be refused.
struct LibraryRowCase {
    const char* name;
    const char* json;
    std::optional<const char*> recordId;  // none: the element is dropped
};

void PrintTo(const LibraryRowCase& c, std::ostream* out) {
    *out << c.name;
}

class LibraryRowIdentity : public testing::TestWithParam<LibraryRowCase> {};

TEST_P(LibraryRowIdentity, dropsRowsWithoutFileOrMonthAndComposesAMissingRecordId) {
    const std::optional<LibraryMeeting> row = libraryRow(GetParam().json);
    // Stopping here on a mismatch keeps the block below from dereferencing an expected id that is
    // not there.
    ASSERT_EQ(row.has_value(), GetParam().recordId.has_value()) << GetParam().json;
    if (row) {
        EXPECT_EQ(row->recordId, QString::fromUtf8(*GetParam().recordId));
        EXPECT_EQ(row->id(), row->recordId);
    }
}

// The composed form is domain, month and file name joined by colons. An empty record id is treated
// like a missing one, and a missing domain leaves its place empty, hence the leading colon in
// ":2026-03:a.md". A given id is used unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryRowIdentity,
    testing::Values(
        LibraryRowCase{"not an object", R"(["a.md"])", std::nullopt},
        LibraryRowCase{"null", "null", std::nullopt},
        LibraryRowCase{"numeric filename", R"({"filename":3,"month":"2026-03"})", std::nullopt},
        LibraryRowCase{"empty month", R"({"filename":"a.md","month":""})", std::nullopt},
        LibraryRowCase{"composed", R"({"filename":"a.md","month":"2026-03","domain":"work","recordId":""})",
                       "work:2026-03:a.md"},
        LibraryRowCase{"composed without domain", R"({"filename":"a.md","month":"2026-03"})", ":2026-03:a.md"},
        LibraryRowCase{"given", R"({"filename":"a.md","month":"2026-03","recordId":"r1"})", "r1"}));

TEST(LibraryMeetingDecoding, readsEachFieldOnlyFromItsOwnKind) {
    // Counts are read more leniently than other fields: numbers are truncated and text that is
    // wholly a number is accepted. The remaining fields take only their own kind.
    const std::optional<LibraryMeeting> row = libraryRow(R"({
        "filename":"a.md","month":"2026-03","title":"","durationMinutes":45.9,"topicCount":"45",
        "decisionCount":"45 min","actionCount":-3,"attendeeCount":1e30,"pieceIndex":"2",
        "g2SessionIds":["a",1,"b"],"mutable":"false","derivedKind":"","time":930,"sources":[1]})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "");
    // 45.9 is cut to 45, not rounded to 46.
    EXPECT_EQ(row->durationMinutes, 45);
    EXPECT_EQ(row->topicCount, 45);
    // "45 min" is not read up to its first non-digit. The whole text fails and the count is 0.
    EXPECT_EQ(row->decisionCount, 0);
    // Negative counts pass through decoding, so code that displays them has to deal with the sign.
    EXPECT_EQ(row->actionCount, -3);
    // 1e30 does not fit an integer and gives the default instead of a clamped maximum.
    EXPECT_EQ(row->attendeeCount, 0);
    EXPECT_EQ(row->pieceIndex, 2);
    EXPECT_EQ(row->g2SessionIds, (QStringList{"a", "b"}));
    EXPECT_TRUE(row->isMutable);
    EXPECT_EQ(row->time, "");
    // The empty text is kept as present, yet the flag on the next line is false: being derived
    // takes a non-empty kind, not just a present one.
    EXPECT_EQ(row->derivedKind, QString());
    EXPECT_FALSE(row->isDerived());
    EXPECT_FALSE(row->isMerged());
    EXPECT_FALSE(row->isSplitPiece());
}

TEST(LibraryMeetingDecoding, defaultsEveryMissingKey) {
    const std::optional<LibraryMeeting> row = libraryRow(R"({"filename":"a.md","month":"2026-03","pieceIndex":"x"})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Untitled meeting");
    EXPECT_EQ(row->librarySource, "");
    // Unreadable text leaves the index absent. Falling back to 0 as the counts do would make it
    // look like a real first piece.
    EXPECT_FALSE(row->pieceIndex);
    EXPECT_FALSE(row->derivedKind);
    EXPECT_FALSE(row->actionId);
    EXPECT_FALSE(row->originDomain);
    EXPECT_TRUE(row->isMutable);
    // Zero is a genuine index. An absent optional would not equal 0, so the comparison also proves
    // presence.
    EXPECT_EQ(libraryRow(R"({"filename":"a.md","month":"2026-03","pieceIndex":0})")->pieceIndex, 0);
    EXPECT_FALSE(libraryRow(R"({"filename":"a.md","month":"2026-03","mutable":false})")->isMutable);
    // Null is handled like a missing key, so only a real boolean false makes a row read-only.
    EXPECT_TRUE(libraryRow(R"({"filename":"a.md","month":"2026-03","mutable":null})")->isMutable);
}

TEST(LibraryMeetingDecoding, keepsOnlyTheElementsThatDecode) {
    const QList<LibraryMeeting> rows =
        LibraryMeeting::decodeList(libraryJson(R"([{"filename":"a.md","month":"2026-03"},{"filename":"b.md"},7])"));
    // The second element lacks a month and the third is a number. Both are skipped without
    // discarding the good row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().filename, "a.md");
    // A lone object, even one that would decode as a row, is not a list and gives no rows.
    EXPECT_TRUE(LibraryMeeting::decodeList(libraryJson(R"({"filename":"a.md","month":"2026-03"})")).isEmpty());
}

TEST(LibraryMeetingFlags, compareDerivedKindAndSourceExactly) {
    // The capital letter is deliberate input: any non-empty kind makes a row derived, but "Merge"
    // does not match "merge".
    LibraryMeeting row = *libraryRow(R"({"filename":"a.md","month":"2026-03","derivedKind":"Merge"})");
    EXPECT_TRUE(row.isDerived());
    EXPECT_FALSE(row.isMerged());
    row.derivedKind = QStringLiteral("merge");
    EXPECT_TRUE(row.isMerged());
    row.derivedKind = QStringLiteral("split");
    EXPECT_TRUE(row.isSplitPiece());

    // Reviewing voices depends on three things together: a session id, the exact library source
    // and not being a split piece. The steps below change one at a time.
    LibraryMeeting recorded = *libraryRow(
        R"({"filename":"a.md","month":"2026-03","sessionId":"s1","librarySource":"imported"})");
    EXPECT_FALSE(recorded.canReviewVoices());
    recorded.librarySource = QStringLiteral("kiv_operations");
    EXPECT_TRUE(recorded.canReviewVoices());
    recorded.derivedKind = QStringLiteral("split");
    EXPECT_FALSE(recorded.canReviewVoices());
    // Clearing the kind first leaves the missing session id as the only reason for the last
    // refusal.
    recorded.derivedKind.reset();
    recorded.sessionId.clear();
    EXPECT_FALSE(recorded.canReviewVoices());
}

// The JSON here is a fragment of members without braces or a leading comma; the test adds both.
struct DomainLabelCase {
    const char* json;
    const char* label;
};

void PrintTo(const DomainLabelCase& c, std::ostream* out) {
    *out << c.json;
}

class LibraryDomainLabel : public testing::TestWithParam<DomainLabelCase> {};

TEST_P(LibraryDomainLabel, prefersTheShortFormThenCapitalisesTheDomain) {
    const QByteArray json = QByteArray(R"({"filename":"a.md","month":"2026-03",)") + GetParam().json + "}";
    // The decoder gets a pointer into the byte array, so the array is a named local that outlives
    // the call.
    EXPECT_EQ(libraryRow(json.constData())->domainLabel(libraryEnglish), QString::fromUtf8(GetParam().label));
}

// The short form wins when given. Otherwise underscores become spaces and each word is capitalised
// with its other letters lowered. The origin domain replaces the domain only if that is exactly
// "imported", so "Imported" keeps its own name. Upper-casing "ß" yields two letters, so "ßtudio"
// grows to "SStudio", while the one inside "straße" is untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryDomainLabel,
    testing::Values(DomainLabelCase{R"("domain":"client_work","domainAbbr":"WK")", "WK"},
                    DomainLabelCase{R"("domain":"client_work")", "Client Work"},
                    DomainLabelCase{R"("domain":"CLIENT_wORK")", "Client Work"},
                    DomainLabelCase{R"("domain":"imported","originDomain":"home_office")", "Home Office"},
                    DomainLabelCase{R"("domain":"imported")", "Imported"},
                    DomainLabelCase{R"("domain":"Imported","originDomain":"home_office")", "Imported"},
                    DomainLabelCase{R"("domain":"straße")", "Straße"},
                    DomainLabelCase{R"("domain":"ßtudio")", "SStudio"},
                    DomainLabelCase{R"("domain":"")", ""}));

// The JSON fragment begins with its own comma, unlike the domain cases, so that an empty fragment
// still leaves a valid object.
struct LibrarySubtitleCase {
    const char* name;
    const char* json;
    ClockStyle clock;
    const char* subtitle;
};

void PrintTo(const LibrarySubtitleCase& c, std::ostream* out) {
    *out << c.name;
}

class LibrarySubtitle : public testing::TestWithParam<LibrarySubtitleCase> {};

TEST_P(LibrarySubtitle, joinsTheNonEmptyPartsWithMiddleDots) {
    const QByteArray json = QByteArray(R"({"filename":"a.md","month":"2026-03")") + GetParam().json + "}";
    EXPECT_EQ(libraryRow(json.constData())->subtitle(GetParam().clock, libraryEnglish),
              QString::fromUtf8(GetParam().subtitle));
}

// The duration text is present but empty, which makes the subtitle fall back to the 45 minutes.
constexpr const char* librarySample =
    R"(,"date":"2026-03-14","time":"13:05","domain":"client_work","duration":"","durationMinutes":45,"source":"Glasses")";

// The clock style changes only the time part, 1:05 PM against 13:05. A duration text beats the
// minutes, so "1h" appears and 45 does not. Minutes of -3 are left out, together with their
// separator, and a row with nothing to show gives an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibrarySubtitle,
    testing::Values(
        LibrarySubtitleCase{"twelve hour", librarySample, ClockStyle::twelveHour,
                     "Mar 14, 2026 · 1:05 PM · Client Work · 45 min · Glasses"},
        LibrarySubtitleCase{"twenty-four hour", librarySample, ClockStyle::twentyFourHour,
                     "Mar 14, 2026 · 13:05 · Client Work · 45 min · Glasses"},
        LibrarySubtitleCase{"duration text wins", R"(,"duration":"1h","durationMinutes":45)", ClockStyle::twelveHour, "1h"},
        LibrarySubtitleCase{"negative minutes", R"(,"date":"2026-03-14","durationMinutes":-3)", ClockStyle::twelveHour,
                     "Mar 14, 2026"},
        LibrarySubtitleCase{"all empty", "", ClockStyle::twelveHour, ""}));

TEST(LibraryMeetingRecency, readsDateAndClockElseTheFileName) {
    // One explicit zone for both input and expectation keeps the result independent of the
    // machine's time zone.
    const QTimeZone utc = QTimeZone::utc();
    const LibraryMeeting timed = *libraryRow(R"({"filename":"a.md","month":"2026-03","date":"2026-03-14","time":"13:05"})");
    EXPECT_EQ(timed.recencyDate(utc), QDateTime(QDate(2026, 3, 14), QTime(13, 5), utc));
    const LibraryMeeting named = *libraryRow(R"({"filename":"2026-03-02-standup.md","month":"2026-03"})");
    // With no date key, the date is taken from the start of the file name and the time is
    // midnight.
    EXPECT_EQ(named.recencyDate(utc), QDateTime(QDate(2026, 3, 2), QTime(0, 0), utc));
    // The month alone is not enough to build a date, so nothing is returned.
    EXPECT_FALSE(libraryRow(R"({"filename":"standup.md","month":"2026-03"})")->recencyDate(utc));
}

// The keys are a fragment that starts with a comma and is appended to a valid meeting with record
// id "r1".
struct SearchHitCase {
    const char* name;
    const char* keys;
    double score;
    const char* matchLabel;
};

void PrintTo(const SearchHitCase& c, std::ostream* out) {
    *out << c.name;
}

class LibrarySearchHitDecoding : public testing::TestWithParam<SearchHitCase> {};

TEST_P(LibrarySearchHitDecoding, fallsBackToTheLargerPartScoreAndLabelsTheMatch) {
    const QByteArray json = QByteArray(R"({"filename":"a.md","month":"2026-03","recordId":"r1")") + GetParam().keys + "}";
    const std::optional<LibrarySearchHit> hit = LibrarySearchHit::decode(libraryJson(json.constData()));
    ASSERT_TRUE(hit);
    // A hit has no identity of its own here; it answers with the record id of its meeting.
    EXPECT_EQ(hit->id(), "r1");
    EXPECT_DOUBLE_EQ(hit->score, GetParam().score);
    EXPECT_EQ(hit->matchLabel(), QString::fromUtf8(GetParam().matchLabel));
}

// A numeric score wins even when a part score is larger, as with 0.1 against 0.9. Without one the
// larger part counts, so 0.4 and 0.7 give 0.7, and with no parts the score is 0. The text "0.5"
// does not count as a score. Match names are compared exactly, so "Both" is labelled like the
// default, "Keyword".
INSTANTIATE_TEST_SUITE_P(
    Cases, LibrarySearchHitDecoding,
    testing::Values(
        SearchHitCase{"part scores", R"(,"keywordScore":0.4,"semanticScore":0.7,"match":"semantic")", 0.7, "Meaning"},
        SearchHitCase{"no scores", R"(,"match":"both")", 0, "Keyword + meaning"},
        SearchHitCase{"text score ignored", R"(,"score":"0.5","keywordScore":0.2)", 0.2, "Keyword"},
        SearchHitCase{"score wins", R"(,"score":0.1,"keywordScore":0.9,"match":"Both")", 0.1, "Keyword"}));

TEST(LibrarySearchHitDecoding, givesNothingWhenItsMeetingDoesNot) {
    // The snippet and score are fine, but the meeting has no file name, so the whole hit is
    // refused.
    EXPECT_FALSE(LibrarySearchHit::decode(libraryJson(R"({"month":"2026-03","snippet":"x","score":1})")));
    const std::optional<LibrarySearchHit> hit =
        LibrarySearchHit::decode(libraryJson(R"({"filename":"a.md","month":"2026-03","snippet":5})"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->snippet, "");
    // A missing match is stored as "keyword", whereas the numeric snippet above simply becomes
    // empty.
    EXPECT_EQ(hit->match, "keyword");
}

}  // namespace
