// Task rows: which rows are kept, the defaults of missing or mistyped keys, and the scheduled time.
#include <gtest/gtest.h>

#include "models/tasks/task_row.h"
#include "support-app/printers.h"

namespace {

// Feeds hand-built JSON to TaskRow and checks which rows are kept, what absent or mistyped keys
// turn into, and how runAt becomes a moment in time. The helper here wraps one object for the
// single-row decode, and an empty result means the row was refused. Most callers dereference that
// result at once, so the objects they pass need a non-empty string id. Filtering is tested through
// decodeList, while the date test skips decoding and sets runAt on a default row.
std::optional<TaskRow> taskRowFrom(JSONObject object) { return TaskRow::decode(JSONValue(std::move(object))); }

// Unusable elements are dropped one by one, and the rest keep their order. The id is not trimmed,
// so a single space is enough to keep a row.
TEST(TaskRowTest, onlyRowsWithANonEmptyStringIdAreKept) {
    const JSONArray elements{
        JSONObject{{"id", ""}},
        JSONObject{{"id", JSONValue(7)}},
        JSONObject{{"id", nullptr}},
        JSONObject{{"ref", "T1"}},
        JSONValue("t-1"),
        JSONObject{{"id", " "}},
        JSONObject{{"id", "t-2"}},
    };
    const QList<TaskRow> rows = TaskRow::decodeList(elements);
    // Stops the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, " ");
    EXPECT_EQ(rows[1].id, "t-2");
    // A lone object is not treated as a list of one, even with a valid id.
    EXPECT_TRUE(TaskRow::decodeList(JSONObject{{"id", "t"}}).isEmpty());
}

TEST(TaskRowTest, aRowWithOnlyAnIdTakesEveryDefault) {
    const TaskRow row = *taskRowFrom({{"id", "t"}});
    for (const QString* field : {&row.ref, &row.domain, &row.title, &row.column, &row.section, &row.runAt, &row.text,
                                 &row.source, &row.agentState, &row.doneWhen})
        EXPECT_TRUE(field->isEmpty());
    // These flags have three states: unset means the key was not sent as a bool, which differs
    // from a false that was sent. The checked flag below is a plain bool, so for it a missing key
    // is simply false.
    for (const std::optional<bool>* flag : {&row.due, &row.missed, &row.failed, &row.late, &row.carriedOver})
        EXPECT_FALSE(flag->has_value());
    EXPECT_FALSE(row.checked);
    EXPECT_EQ(row.stage, "planning");
}

// No kind is converted to another: the text "true" leaves due unset, and the number 1 leaves
// checked false. Strings keep their surrounding spaces and newlines.
TEST(TaskRowTest, valuesOfAnotherKindCountAsMissingAndStringsStayExact) {
    const TaskRow row = *taskRowFrom({{"id", "t"},
                                      {"ref", JSONValue(4)},
                                      {"domain", " Work "},
                                      {"due", "true"},
                                      {"missed", JSONValue(false)},
                                      {"failed", JSONValue(true)},
                                      {"late", nullptr},
                                      {"runAt", nullptr},
                                      {"checked", JSONValue(1)},
                                      {"doneWhen", "  sent \n"}});
    EXPECT_EQ(row.ref, "");
    EXPECT_EQ(row.domain, " Work ");
    EXPECT_FALSE(row.due.has_value());
    // An empty optional does not equal false, so this also proves that the flag was set.
    EXPECT_EQ(row.missed, false);
    EXPECT_EQ(row.failed, true);
    EXPECT_FALSE(row.late.has_value());
    EXPECT_EQ(row.runAt, "");
    EXPECT_FALSE(row.checked);
    EXPECT_EQ(row.doneWhen, "  sent \n");
    EXPECT_TRUE(taskRowFrom({{"id", "t"}, {"checked", JSONValue(true)}})->checked);
}

// An empty string is still a string, so a "text" of "" wins over the title. When the title is
// mistyped as well, both end up empty.
TEST(TaskRowTest, theTextFallsBackToTheTitleOnlyWhenItIsNoString) {
    struct Case {
        JSONObject row;
        QString text;
    };
    const Case cases[] = {
        {{{"id", "t"}, {"title", "Call Ana"}}, "Call Ana"},
        {{{"id", "t"}, {"title", "Call Ana"}, {"text", JSONValue(3)}}, "Call Ana"},
        {{{"id", "t"}, {"title", "Call Ana"}, {"text", ""}}, ""},
        {{{"id", "t"}, {"title", "Call Ana"}, {"text", "Call Ana about the lease"}}, "Call Ana about the lease"},
        {{{"id", "t"}, {"title", JSONValue(3)}}, ""},
    };
    for (const Case& entry : cases) EXPECT_EQ(taskRowFrom(entry.row)->text, entry.text) << entry.text.toStdString();
}

// The match is exact, so "Active" and " active" fall back to "planning" like any unknown or
// non-string stage.
TEST(TaskRowTest, onlyExactlyActiveOrReviewIsAStageOfItsOwn) {
    const std::pair<JSONValue, QString> cases[] = {
        {JSONValue("active"), "active"},     {JSONValue("review"), "review"}, {JSONValue("Active"), "planning"},
        {JSONValue(" active"), "planning"},  {JSONValue("done"), "planning"}, {JSONValue(2), "planning"},
        {JSONValue("planning"), "planning"},
    };
    for (const auto& [stage, expected] : cases)
        EXPECT_EQ(taskRowFrom({{"id", "t"}, {"stage", stage}})->stage, expected);
}

TEST(TaskRowTest, theScheduledTimeReadsInternetDateTimesAndTheLocalMinuteForm) {
    // The zone is passed to runAtDate, so the expected times do not depend on where the tests run.
    const QTimeZone berlin("Europe/Berlin");
    // The zone is invalid if the system's time zone data lacks it, and the local rows would then
    // mean nothing.
    ASSERT_TRUE(berlin.isValid());
    const auto utc = [](int month, int day, int hour, int minute, int second = 0, int millisecond = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second, millisecond), QTimeZone::utc());
    };
    // Berlin is one hour ahead of UTC in December, so 09:05 there is 08:05 UTC, and two hours
    // ahead in July, so 23:59 is 21:59. Outer spaces are ignored, but the local form needs
    // two-digit hours, one space and a real date and time: February 30 and 24:00 give nothing.
    // "-026-12-18" is as long as a proper date, so a length check alone would let it through.
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"2026-12-18T09:00:00Z", utc(12, 18, 9, 0)},
        {"2026-12-18T09:00:00.250Z", utc(12, 18, 9, 0, 0, 250)},
        {"2026-12-18T10:30:15+01:00", utc(12, 18, 9, 30, 15)},
        {"  2026-12-18T09:00:00Z\n", utc(12, 18, 9, 0)},
        // The local form is that minute where the user is: winter and summer time in Berlin.
        {"2026-12-18 09:05", utc(12, 18, 8, 5)},
        {" 2026-07-01 23:59 ", utc(7, 1, 21, 59)},
        {"2026-12-31 23:59", utc(12, 31, 22, 59)},
        {"2026-12-18", std::nullopt},
        {"2026-12-18T09:05", std::nullopt},
        {"2026-12-18  09:05", std::nullopt},
        {"2026-12-18 9:05", std::nullopt},
        {"2026-12-18 09:05:30", std::nullopt},
        {"2026-02-30 09:05", std::nullopt},
        {"2026-12-18 24:00", std::nullopt},
        {"-026-12-18 09:05", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const auto& [runAt, expected] : cases) {
        TaskRow row;
        row.runAt = QString::fromUtf8(runAt);
        const std::optional<QDateTime> moment = row.runAtDate(berlin);
        // Ends the test on a mismatch, so the dereferences below happen only when both values
        // exist.
        ASSERT_EQ(moment.has_value(), expected.has_value()) << runAt;
        if (expected) {
            // Compares instants in milliseconds, so the zone carried by the result does not matter
            // while the 250 ms row still counts.
            EXPECT_EQ(moment->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch()) << runAt;
        }
    }
}

}  // namespace
