// Session rows: reading a row, its labels and dates, repeated titles, the recent-activity order and
// the keep-warm rows.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/sessions/claude_session.h"
#include "models/sessions/session_search_hit.h"
#include "support-app/printers.h"

namespace {

// Checks how a session row is decoded from JSON and what is derived from it: id, defaults, chip,
// title, dates, order and repeated titles. The JSON is wrapped in an object under "v" and taken
// out again, so that a bare string, an array or null can reach decode as well. The helpers build
// on each other: sessionFrom keeps a refusal visible for the refusal cases, and sessionOf turns it
// into a test failure for the tests that need a row. Chips, titles and refusals run from tables,
// the rest are plain tests.
JSONValue sessionJson(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

// An empty result means that decode refused the value, which is not a failure in itself.
std::optional<ClaudeSession> sessionFrom(const char* json) {
    return ClaudeSession::decode(sessionJson(json));
}

// After a refusal the test fails but goes on with an empty row, so the optional is never read
// while it is empty.
ClaudeSession sessionOf(const char* json) {
    std::optional<ClaudeSession> row = sessionFrom(json);
    EXPECT_TRUE(row) << json;
    return row.value_or(ClaudeSession{});
}

// The id is the provider and the session id joined by a colon, so the default provider already
// shows in it. A missing state means "stale", not an empty text.
TEST(ClaudeSessionRow, anIdAloneTakesEveryDefault) {
    const ClaudeSession row = sessionOf(R"({"id": "abc"})");
    EXPECT_EQ(row.id, QStringLiteral("claude:abc"));
    EXPECT_EQ(row.sessionId, QStringLiteral("abc"));
    EXPECT_EQ(row.provider, QStringLiteral("claude"));
    EXPECT_EQ(row.state, QStringLiteral("stale"));
    for (const QString& text : {row.name, row.workspace, row.waitingFor, row.createdAt, row.updatedAt,
                                row.discussionSummary, row.origin, row.jobLabel, row.jobScript, row.agentState,
                                row.stateSource, row.stateSince, row.waitingKind, row.waitingDetail, row.failure,
                                row.lastReply})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(row.alive);
    EXPECT_FALSE(row.pinned);
    EXPECT_EQ(row.queuedTurns, 0);
}

struct SessionRefusalCase {
    const char* name;
    const char* json;
};

class ClaudeSessionRefusal : public testing::TestWithParam<SessionRefusalCase> {};

// The JSON is printed with the failure, since an empty optional alone wouldn't tell which form was
// accepted.
TEST_P(ClaudeSessionRefusal, givesNoRow) {
    EXPECT_FALSE(sessionFrom(GetParam().json)) << GetParam().json;
}

// A row must be an object with a non-empty text as its id. The number 7 isn't turned into a text,
// and the array that holds "id" and "abc" isn't read as a pair.
INSTANTIATE_TEST_SUITE_P(Cases, ClaudeSessionRefusal,
                         testing::Values(SessionRefusalCase{"numericId", R"({"id": 7})"},
                                         SessionRefusalCase{"emptyId", R"({"id": ""})"},
                                         SessionRefusalCase{"noId", R"({"name": "x"})"},
                                         SessionRefusalCase{"array", R"(["id", "abc"])"},
                                         SessionRefusalCase{"string", R"("abc")"},
                                         SessionRefusalCase{"null", "null"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key of the wrong type falls back to its default and doesn't cost the row: the text "true" and
// the number 1 are no booleans, and 42 is no workspace. The id is taken as it stands, with its
// spaces, also in the joined "codex: x ". A fraction in the queue is cut off, so 2.9 gives 2.
TEST(ClaudeSessionRow, readsEveryKeyOfItsTypeAndDefaultsTheMistyped) {
    const ClaudeSession row = sessionOf(R"({"id": " x ", "provider": "codex", "name": null, "workspace": 42,
        "state": "running", "alive": "true", "pinned": 1, "origin": "job", "jobLabel": "Nightly",
        "queuedTurns": 2.9, "agentState": "working", "lastReply": "", "status": "ignored"})");
    EXPECT_EQ(row.id, QStringLiteral("codex: x "));
    EXPECT_EQ(row.sessionId, QStringLiteral(" x "));
    EXPECT_TRUE(row.name.isEmpty());
    EXPECT_TRUE(row.workspace.isEmpty());
    EXPECT_FALSE(row.alive);
    EXPECT_FALSE(row.pinned);
    EXPECT_TRUE(row.isScheduledJob());
    EXPECT_EQ(row.queuedTurns, 2);
    EXPECT_EQ(row.agentState, QStringLiteral("working"));

    // A negative count is kept as it is, so readers of queuedTurns have to handle it. A number
    // written as text isn't converted, and 1e30 is too large for an integer; both give 0.
    EXPECT_EQ(sessionOf(R"({"id": "x", "queuedTurns": -1})").queuedTurns, -1);
    EXPECT_EQ(sessionOf(R"({"id": "x", "queuedTurns": "3"})").queuedTurns, 0);
    EXPECT_EQ(sessionOf(R"({"id": "x", "queuedTurns": 1e30})").queuedTurns, 0);
    EXPECT_TRUE(sessionOf(R"({"id": "x", "alive": true, "pinned": true})").alive);
}

// The default provider fills in only for a missing key, not for an empty text, so the id starts
// with the bare colon. The label still needs something to show and falls back.
TEST(ClaudeSessionRow, anEmptyProviderIsKeptAndLabelledClaude) {
    const ClaudeSession row = sessionOf(R"({"id": "x", "provider": ""})");
    EXPECT_EQ(row.id, QStringLiteral(":x"));
    EXPECT_EQ(row.providerLabel(), QStringLiteral("Claude"));
}

// What counts is the type, not the content: an empty text under the snake-case key hides "later",
// while the number 3 is passed over.
TEST(ClaudeSessionRow, theSnakeCaseSummaryWinsWheneverItIsAString) {
    EXPECT_EQ(sessionOf(R"({"id": "x", "discussion_summary": "", "discussionSummary": "later"})").discussionSummary,
              QString());
    EXPECT_EQ(sessionOf(R"({"id": "x", "discussion_summary": 3, "discussionSummary": "later"})").discussionSummary,
              QStringLiteral("later"));
}

// An empty chip stands for a row that shows none.
struct StateChipCase {
    const char* name;
    const char* json;
    const char* chip;
};

class ClaudeSessionStateChip : public testing::TestWithParam<StateChipCase> {};

TEST_P(ClaudeSessionStateChip, reads) {
    const ClaudeSession row = sessionOf(GetParam().json);
    EXPECT_EQ(row.stateLabel(), QString::fromUtf8(GetParam().chip));
    // The flag is derived from the expected text, so the label and the decision to show it must
    // agree in each case.
    EXPECT_EQ(row.showsStateChip(), *GetParam().chip != '\0');
}

// A chip is made of the state, then the kind and detail of the wait or the failure, then the
// queue. A question hides its detail, while a permission and an unlisted kind show it trimmed.
// Such a kind is title-cased at white space only: "user_INPUT now" becomes "User_input Now". A
// recent row has no text of its own, so only a queue above zero gives it a chip. An unknown or
// empty state reads "Running", unlike a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaudeSessionStateChip,
    testing::Values(
        StateChipCase{"permissionWithPaddedDetail",
                      R"({"id": "x", "state": "waiting", "waitingKind": "permission", "waitingDetail": "  Bash \n"})",
                      "Waiting · Permission: Bash"},
        StateChipCase{"permissionAlone", R"({"id": "x", "state": "waiting", "waitingKind": "permission"})",
                      "Waiting · Permission"},
        StateChipCase{"questionHidesDetail",
                      R"({"id": "x", "state": "waiting", "waitingKind": "question", "waitingDetail": "which?"})",
                      "Waiting · Question"},
        StateChipCase{"plan", R"({"id": "x", "state": "waiting", "waitingKind": "plan"})", "Waiting · Plan approval"},
        StateChipCase{"mcpInput", R"({"id": "x", "state": "waiting", "waitingKind": "mcp_input"})", "Waiting · Input"},
        StateChipCase{"detailWithoutKind", R"({"id": "x", "state": "waiting", "waitingDetail": " a tool "})",
                      "Waiting · a tool"},
        StateChipCase{"waitingAlone", R"({"id": "x", "state": "waiting"})", "Waiting"},
        StateChipCase{"otherKindTitleCasedAtWhiteSpaceOnly",
                      R"({"id": "x", "state": "waiting", "waitingKind": "user_INPUT now", "waitingDetail": "d"})",
                      "Waiting · User_input Now: d"},
        StateChipCase{"failureWithUnderscores", R"({"id": "x", "state": "error", "failure": "tool_time_out"})",
                      "Failed · tool time out"},
        StateChipCase{"failedAlone", R"({"id": "x", "state": "error"})", "Failed"},
        StateChipCase{"stale", R"({"id": "x"})", "Stale"},
        StateChipCase{"running", R"({"id": "x", "state": "running"})", "Running"},
        StateChipCase{"recentShowsNoChip", R"({"id": "x", "state": "recent"})", ""},
        StateChipCase{"recentWithQueue", R"({"id": "x", "state": "recent", "queuedTurns": 2})", "2 queued"},
        StateChipCase{"runningWithQueue", R"({"id": "x", "state": "running", "queuedTurns": 1})",
                      "Running · 1 queued"},
        StateChipCase{"negativeQueueShowsNone", R"({"id": "x", "state": "recent", "queuedTurns": -1})", ""},
        StateChipCase{"unknownWordRuns", R"({"id": "x", "state": "idle"})", "Running"},
        StateChipCase{"emptyWordRuns", R"({"id": "x", "state": ""})", "Running"}),
    [](const auto& info) { return std::string(info.param.name); });

// The title and the provider label are checked together, because being a scheduled job changes
// both.
struct TitleCase {
    const char* name;
    const char* json;
    const char* title;
    const char* providerLabel;
};

class ClaudeSessionTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ClaudeSessionTitle, reads) {
    const ClaudeSession row = sessionOf(GetParam().json);
    EXPECT_EQ(row.title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(row.providerLabel(), QString::fromUtf8(GetParam().providerLabel));
}

// The title is the first non-empty text of job label, name, workspace and session id, with the
// label used only for jobs; a name of one space counts as given. Provider names match by exact
// case. Markdown markers go only where they form markup, so "2 * 3" and snake_case stay, as does
// "**", which would leave nothing. One case needs the json delimiter because its text holds a
// bracket followed by a quote, which would end a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaudeSessionTitle,
    testing::Values(
        TitleCase{"jobLabel", R"({"id": "s", "origin": "job", "jobLabel": "Nightly", "name": "n"})", "Nightly",
                  "Scheduled job"},
        TitleCase{"jobWithoutLabelOrName", R"({"id": "s", "origin": "job", "workspace": "w"})", "w", "Scheduled job"},
        TitleCase{"jobWithNothing", R"({"id": "s", "origin": "job", "provider": "codex"})", "s", "Scheduled job"},
        TitleCase{"labelIgnoredOutsideJobs", R"({"id": "s", "jobLabel": "L", "name": "n"})", "n", "Claude"},
        TitleCase{"blankNameCounts", R"({"id": "s", "name": " ", "workspace": "w", "provider": "cursor"})", " ",
                  "Cursor"},
        TitleCase{"workspace", R"({"id": "s", "workspace": "w", "provider": "codex"})", "w", "Codex"},
        TitleCase{"capitalisedProviderIsClaude", R"({"id": "s", "provider": "Codex"})", "s", "Claude"},
        TitleCase{"strongMarkersMadePlain", R"({"id": "s", "name": "**What I want:** a parser"})",
                  "What I want: a parser", "Claude"},
        TitleCase{"headingCodeAndLinkMadePlain",
                  R"json({"id": "s", "name": "## Fix `load()` in [the list](https://x.test/l)", "provider": "codex"})json",
                  "Fix load() in the list", "Codex"},
        TitleCase{"listItemAndEmphasisMadePlain", R"({"id": "s", "name": "- *Review*   the  ~~old~~ plan"})",
                  "Review the old plan", "Claude"},
        TitleCase{"loneMarkersAndSnakeCaseStay", R"({"id": "s", "name": "2 * 3 in snake_case"})",
                  "2 * 3 in snake_case", "Claude"},
        TitleCase{"markupAloneStays", R"({"id": "s", "name": "**"})", "**", "Claude"}),
    [](const auto& info) { return std::string(info.param.name); });

// Accepted are a date, a "T", a time and then "Z" or an offset, with or without a fraction and
// with white space around. A stamp without a zone is refused, as it names no instant, and so is 30
// February, which isn't moved into March.
TEST(ClaudeSessionRow, stampsParseOnlyInTheInternetForm) {
    struct StampCase {
        const char* text;
        bool parses;
    };
    for (const StampCase& stamp : {StampCase{"2025-03-14T09:30:00.250Z", true},
                                   StampCase{"2025-03-14T09:30:00Z", true},
                                   StampCase{"  2025-03-14T09:30:00+01:00\n", true},
                                   StampCase{"2025-03-14 09:30:00Z", false},
                                   StampCase{"2025-03-14", false},
                                   StampCase{"2025-03-14T09:30:00", false},
                                   StampCase{"2025-02-30T09:30:00Z", false},
                                   StampCase{"", false}}) {
        ClaudeSession row;
        row.updatedAt = QString::fromUtf8(stamp.text);
        // Both fields get the same text, so the two dates can't come to accept different forms
        // unnoticed.
        row.createdAt = row.updatedAt;
        EXPECT_EQ(row.updatedDate().has_value(), stamp.parses) << stamp.text;
        EXPECT_EQ(row.createdDate().has_value(), stamp.parses) << stamp.text;
    }
    ClaudeSession row;
    row.updatedAt = QStringLiteral("2025-03-14T09:30:00.250+01:00");
    // 09:30 at one hour ahead of UTC is 08:30 UTC, and the 250 ms are kept.
    EXPECT_EQ(row.updatedDate(), QDateTime(QDate(2025, 3, 14), QTime(8, 30, 0, 250), QTimeZone::utc()));
}

TEST(ClaudeSessionRow, shortDatesShowTheTimeOnTheSameDayElseMonthAndDay) {
    // A fixed offset of five hours behind UTC, given in seconds. Together with the fixed locale
    // and the fixed now it keeps the test independent of the machine's settings and of daylight
    // saving.
    const QTimeZone zone = QTimeZone(-5 * 3600);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2025, 12, 16), QTime(18, 0), zone);
    const QString sameDay = ClaudeSession::shortSessionDate(QDateTime(QDate(2025, 12, 16), QTime(15, 41), zone), now,
                                                            zone, english);
    // Only the start and the end are compared, because the space before "PM" can be a plain or a
    // narrow no-break one, depending on the locale data.
    EXPECT_TRUE(sameDay.startsWith(QStringLiteral("3:41"))) << sameDay.toStdString();
    EXPECT_TRUE(sameDay.endsWith(QStringLiteral("PM"))) << sameDay.toStdString();
    // It is the calendar day that counts, not the distance: 23:59 on the day before already shows
    // as a date. The next check has the same day and month but another year, which gives the date
    // form as well, without the year.
    EXPECT_EQ(ClaudeSession::shortSessionDate(QDateTime(QDate(2025, 12, 15), QTime(23, 59), zone), now, zone, english),
              QStringLiteral("Dec 15"));
    EXPECT_EQ(ClaudeSession::shortSessionDate(QDateTime(QDate(2023, 12, 16), QTime(12, 0), zone), now, zone, english),
              QStringLiteral("Dec 16"));
    // The day is judged in the zone, not in UTC: 02:00 UTC on the 17th is still the 16th here.
    EXPECT_TRUE(ClaudeSession::shortSessionDate(QDateTime(QDate(2025, 12, 17), QTime(2, 0), QTimeZone::utc()), now,
                                                zone, english)
                    .startsWith(QStringLiteral("9:00")));

    ClaudeSession row;
    // A row without any date has no hint, so callers get an empty optional and not a label without
    // a date.
    EXPECT_FALSE(row.clockHint(SessionClock::updated, now, zone, english));
    row.updatedAt = QStringLiteral("2025-12-15T12:00:00Z");
    // Only updatedAt is set, so each clock ends up with the "Updated" hint, whichever one was
    // asked for. Noon UTC is 07:00 in the zone, still the 15th.
    for (SessionClock clock : session_clock::allCases)
        EXPECT_EQ(row.clockHint(clock, now, zone, english), QStringLiteral("Updated Dec 15"));
}

// The first two rows share a title once the spaces are trimmed, and the set holds it in that
// trimmed form. The third differs in case and doesn't count as a repeat. The last two both have a
// blank name, but a title that is empty after trimming is left out, so the blank repeat isn't
// reported.
TEST(ClaudeSessionRow, ambiguousTitlesAreTrimmedExactRepeats) {
    const QList<ClaudeSession> rows = {sessionOf(R"({"id": "1", "name": " Fix build "})"),
                                       sessionOf(R"({"id": "2", "name": "Fix build"})"),
                                       sessionOf(R"({"id": "3", "name": "fix build"})"),
                                       sessionOf(R"({"id": "4", "name": "  ", "workspace": "w"})"),
                                       sessionOf(R"({"id": "5", "name": "  "})")};
    EXPECT_EQ(ClaudeSession::ambiguousTitles(rows), QSet<QString>{QStringLiteral("Fix build")});
}

TEST(ClaudeSessionRow, recentActivityOrdersInstantsNotTexts) {
    // Text order would put the "+02:00" stamp (08:00 UTC) first and the fraction after the whole second.
    const QList<ClaudeSession> input = {
        sessionOf(R"({"id": "offset", "updatedAt": "2025-03-14T10:00:00+02:00"})"),
        sessionOf(R"({"id": "undated"})"),
        sessionOf(R"({"id": "fraction", "updatedAt": "2025-03-14T09:00:00.500Z"})"),
        sessionOf(R"({"id": "unparsed-b", "updatedAt": "b"})"),
        sessionOf(R"({"id": "whole", "updatedAt": "2025-03-14T09:00:00Z"})"),
        sessionOf(R"({"id": "unparsed-a", "updatedAt": "a"})"),
        sessionOf(R"({"id": "twin", "updatedAt": "2025-03-14T09:00:00Z"})"),
    };
    // The sort works in place, so it gets a copy of the constant input.
    QList<ClaudeSession> rows = input;
    ClaudeSession::sortByRecentActivity(rows);
    QStringList order;
    for (const ClaudeSession& row : rows) order << row.sessionId;
    // The newest comes first: the half second puts "fraction" ahead of 09:00:00. The two equal
    // instants keep their input order, "whole" before "twin". Rows without a usable time follow
    // all dated ones, and the row with no text at all goes last although it stood second in the
    // input.
    EXPECT_EQ(order, (QStringList{"fraction", "whole", "twin", "offset", "unparsed-b", "unparsed-a", "undated"}));
}

TEST(ClaudeSessionRow, keepWarmTitles) {
    // A title is compared after trimming and without regard to case. The long sentence matches
    // with more text behind it, while "ready" has to stand alone, as "ready now" shows in the next
    // loop.
    for (const char* title : {"Ready", "  READY\n", "THIS IS AN AUTOMATED LOCAL READINESS CHECK, reply ok"})
        EXPECT_TRUE(ClaudeSession::isKeepWarmSessionTitle(QString::fromUtf8(title))) << title;
    for (const char* title : {"ready now", "not ready", ""})
        EXPECT_FALSE(ClaudeSession::isKeepWarmSessionTitle(QString::fromUtf8(title))) << title;
    // A job's label does not make it keep-warm; only the name does.
    EXPECT_FALSE(sessionOf(R"({"id": "j", "origin": "job", "jobLabel": "ready"})").isKeepWarm());
}

}  // namespace
