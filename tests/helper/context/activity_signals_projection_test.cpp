// The Activity marks from the nine server answers: each number and stamp from its own answer,
// null (never 0) for an answer that did not come, and stamps that keep one sortable form per mark.

#include <gtest/gtest.h>

#include <limits>

#include "context/activity_signals_projection.h"

namespace {

using nlohmann::json;

// Holds the nine answers a projection takes, each starting as absent, so a case sets just the ones
// it is about and the rest stay "did not come". Default initializers also let the table below name
// a single member, such as .orphans.
struct SignalInputs {
    SignalAnswer messages = std::nullopt, extAudio = std::nullopt, orphans = std::nullopt, meetings = std::nullopt,
                 context = std::nullopt, memories = std::nullopt, threads = std::nullopt, fences = std::nullopt,
                 tasks = std::nullopt;

    json project() const {
        // The nine arguments share one type, so two swapped here would still compile. Their order
        // has to follow the parameters of activitySignalsProjection.
        return activitySignalsProjection(messages, extAudio, orphans, meetings, context, memories, threads, fences,
                                         tasks);
    }
};

// Compares the whole object, so an added, renamed or dropped key fails as well. An unknown number
// or stamp is null, while the list inboxIDs is empty.
TEST(ActivitySignalsProjection, WithNoAnswerEveryMarkIsPresentAndUnknown) {
    const json details = SignalInputs{}.project();
    EXPECT_EQ(details, json::parse(R"({
        "messages": {"newest": null, "source": "recent-messages"},
        "speakers": {"needsYou": null, "source": "voice-ext-audio"},
        "meetings": {"needsYou": null, "newest": null, "source": "meeting-orphans \u00b7 meetings"},
        "memories": {"needsYou": null, "newest": null, "source": "context-status \u00b7 context-memories"},
        "threads": {"newest": null, "source": "context-threads"},
        "sessions": {"needsYou": null, "source": "fences"},
        "tasks": {"needsYou": null, "inboxIDs": [], "source": "tasks"},
        "legend": "Number = needs you \u00b7 Dot = new since you last opened it"})"));
}

TEST(ActivitySignalsProjection, TakesEachMarkFromItsOwnAnswer) {
    SignalInputs inputs;
    // These stamps are milliseconds: 1788000000000 / 1000 = 1788000000 seconds, which is
    // 2026-08-29T10:40:00Z. The newest row stands first here but last in the meetings and
    // memories, so taking a fixed position would fail one of them.
    inputs.messages = json{{"messages", {{{"timestamp", 1788000000000}}, {{"timestamp", 1787000000000}}}}};
    inputs.extAudio = json{{"sessions", {{{"sessionId", "a"}}, {{"sessionId", "b"}}}}};
    // The count and the list disagree on purpose: 3 is expected, so a numeric strandedCount wins
    // over the one listed element.
    inputs.orphans = json{{"strandedCount", 3}, {"stranded", {1}}};
    // The later date has the earlier time, so the two must be compared together, date first:
    // 2026-09-06T09:30 beats 2026-09-05T14:00.
    inputs.meetings = json{{"meetings", {{{"date", "2026-09-05"}, {"time", "14:00"}}, {{"date", "2026-09-06"}, {"time", "09:30"}}}}};
    // The mark shows 7, the limit, and not the count of 20.
    inputs.context = json{{"learning", {{"needs_you", {{"count", 20}, {"limit", 7}}}}}};
    inputs.memories = json{{"items", {{{"created_at", "2026-09-01T00:00:00Z"}}, {{"created_at", "2026-09-04T00:00:00Z"}}}}};
    inputs.threads = json{{"threads", {{{"last_seen", "2026-09-02"}}}}};
    inputs.fences = json{{"fences", {{{"target", "x"}}}}};
    // Two tasks count as needing the user, t1 and t3, whatever their section; the text "yes" is
    // not a true due. The inbox list holds t1 and t2, whether due or not, and leaves out the
    // fourth task because its id is a number.
    inputs.tasks = json{{"tasks",
                         {{{"id", "t1"}, {"due", true}, {"section", "inbox"}},
                          {{"id", "t2"}, {"due", false}, {"section", "inbox"}},
                          {{"id", "t3"}, {"due", true}, {"section", "active"}},
                          {{"id", 4}, {"due", "yes"}, {"section", "inbox"}}}}};
    const json details = inputs.project();
    EXPECT_EQ(details["messages"]["newest"], "2026-08-29T10:40:00Z");
    EXPECT_EQ(details["speakers"]["needsYou"], 2);
    EXPECT_EQ(details["meetings"]["needsYou"], 3);
    EXPECT_EQ(details["meetings"]["newest"], "2026-09-06T09:30");
    EXPECT_EQ(details["memories"]["needsYou"], 7);
    EXPECT_EQ(details["memories"]["newest"], "2026-09-04T00:00:00Z");
    EXPECT_EQ(details["threads"]["newest"], "2026-09-02");
    EXPECT_EQ(details["sessions"]["needsYou"], 1);
    EXPECT_EQ(details["tasks"]["needsYou"], 2);
    EXPECT_EQ(details["tasks"]["inboxIDs"], json({"t1", "t2"}));
}

TEST(ActivitySignalsProjection, NumbersFollowTheirFallbacks) {
    // Each row sets one answer and reads one mark. A count sent as the text "3" is passed over for
    // the length of the list, 2. An orphans answer with neither field gives 0, whereas an answer
    // that never came gives null.
    const struct {
        const char* name;
        SignalInputs inputs;
        const char* mark;
        json needsYou;
    } cases[] = {
        {"stranded list without a count", {.orphans = json{{"strandedCount", "3"}, {"stranded", {1, 2}}}}, "meetings", 2},
        {"orphans answer without either", {.orphans = json::object()}, "meetings", 0},
        {"learning count and breakdown are no needs-you number",
         {.context = json{{"learning", {{"count", 121}, {"to_review", {{"patterns", 1}}}}}}},
         "memories",
         nullptr},
        {"tasks answer without a tasks array", {.tasks = json{{"items", json::array()}}}, "tasks", 0},
        {"ext-audio sessions that are no array", {.extAudio = json{{"sessions", 2}}}, "speakers", nullptr},
        {"fences of any element kind", {.fences = json{{"fences", {1, "x", nullptr}}}}, "sessions", 3},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.inputs.project()[testCase.mark]["needsYou"], testCase.needsYou) << testCase.name;
    }
}

TEST(ActivitySignalsStamps, KeepOneFormPerMarkAndSkipWhatCannotBeSpelled) {
    // A value up to 100000000000 is read as seconds and 1788000000500 as milliseconds, its half
    // second dropped. Negative values stay seconds: -1e13 as milliseconds would fall in the year
    // 1653 and could be spelled, yet no stamp is expected. A row that cannot be spelled is
    // skipped, so the 1e300 row does not hide the good one after it.
    const struct {
        std::vector<json> rows;
        std::optional<std::string> newest;
    } epochCases[] = {
        {{{{"timestamp", 1788000000}}}, "2026-08-29T10:40:00Z"},       // seconds
        {{{{"timestamp", 100000000000.0}}}, "5138-11-16T09:46:40Z"},   // at the threshold: still seconds
        {{{{"timestamp", 1788000000500.0}}}, "2026-08-29T10:40:00Z"},  // a fraction is dropped
        {{{{"timestamp", "1788000000"}}}, std::nullopt},               // text is no number
        {{{{"timestamp", 1e300}}, {{"timestamp", 1788000000}}}, "2026-08-29T10:40:00Z"},
        {{{{"timestamp", -1e13}}}, std::nullopt},                      // before the year 1
        {{{{"timestamp", std::numeric_limits<double>::infinity()}}}, std::nullopt},
        {{{{"timestamp", -62135596800.0}}}, "0001-01-01T00:00:00Z"},
    };
    for (const auto& testCase : epochCases) {
        // In the failure text an infinite timestamp appears as null, because JSON has no spelling
        // for it.
        EXPECT_EQ(newestEpochStamp(testCase.rows, "timestamp"), testCase.newest) << json(testCase.rows).dump();
    }
    // An empty time leaves the date alone as the stamp, and a row with an empty or missing date is
    // passed over however late its time is. So 2026-09-07 wins without a time.
    const std::vector<json> meetings{{{"date", "2026-09-07"}, {"time", ""}},
                                     {{"date", ""}, {"time", "23:00"}},
                                     {{"time", "23:59"}},
                                     {{"date", "2026-09-06"}, {"time", 930}}};
    EXPECT_EQ(newestDateTimeStamp(meetings, "date", "time"), "2026-09-07");
    EXPECT_EQ(newestTextStamp({{{"last_seen", ""}}, {{"last_seen", 5}}}, "last_seen"), std::nullopt);
}

// One stray element discards the good rows beside it too. The memories stamp becomes null, while
// the tasks number becomes 0 and not null, as for a tasks answer without an array.
TEST(ActivitySignalsProjection, AListWithOneElementThatIsNoObjectCountsAsMissing) {
    SignalInputs inputs;
    inputs.memories = json{{"items", {{{"created_at", "2026-09-04T00:00:00Z"}}, "stray"}}};
    inputs.tasks = json{{"tasks", {{{"id", "t1"}, {"due", true}, {"section", "inbox"}}, 7}}};
    const json details = inputs.project();
    EXPECT_EQ(details["memories"]["newest"], nullptr);
    EXPECT_EQ(details["tasks"]["needsYou"], 0);
    EXPECT_EQ(details["tasks"]["inboxIDs"], json::array());
}

}  // namespace
