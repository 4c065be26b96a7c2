// "tasks": the twelve keys of a row, one row per id with flags kept from any occurrence, finished
// rows left out, urgency order, the limit, and the next task and runs that never fail the list.

#include <gtest/gtest.h>

#include "task_server_fixture.h"
#include "tasks/task_list.h"

namespace {

using nlohmann::json;

// Checks the task list from the rules for single rows up to the whole command. The first tests
// call the flag, projection and filter functions directly on literal rows, without a server. The
// later ones run "tasks" against the fake server, where the fixture has scripted a long list that
// a test may replace by scripting the same path again. The command needs a good answer for the
// list itself; the next task and the runs come from two further routes, and their failures leave
// default values in the reply.
std::vector<std::string> idsOf(const std::vector<json>& rows) {
    std::vector<std::string> ids;
    for (const json& row : rows) ids.push_back(row["id"]);
    return ids;
}

TEST(TaskFlag, IsTrueOnlyForTrueOrANonZeroNumber) {
    // Only booleans and numbers can be true. So -2.5 counts, being other than zero, but the word
    // "yes" and a filled array do not, although many languages would take them as true.
    const std::pair<json, bool> cases[] = {
        {true, true},   {1, true},      {-2.5, true},           {false, false}, {0, false},
        {0.0, false},   {"yes", false}, {json::array({1}), false}, {nullptr, false}, {json::object(), false},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(taskFlag({{"failed", value}}, "failed"), expected) << value;
    EXPECT_FALSE(taskFlag(json::object(), "failed"));
}

TEST(TaskRowProjection, KeepsTwelveKeysWithTheirDefaultsAndTheEditableOnesAsTheServerHoldsThem) {
    // A row needs a non-empty string as its id; without one there is no projection at all, so the
    // dereferences below are valid only for rows that have it.
    EXPECT_FALSE(taskRowProjection({{"title", "no id"}}));
    EXPECT_FALSE(taskRowProjection({{"id", ""}}));
    EXPECT_FALSE(taskRowProjection({{"id", 7}}));
    // A value of the wrong type gets the key's default: the title 5 becomes "" and the numeric
    // runAt becomes null. A false flag stays false, which keeps it apart from an absent one,
    // written as null.
    const json row = *taskRowProjection({{"id", "t1"}, {"title", 5}, {"runAt", 1700000000}, {"due", "2026-12-18"},
                                         {"late", false}, {"extra", "dropped"}});
    EXPECT_EQ(row, (json{{"id", "t1"}, {"ref", ""}, {"domain", ""}, {"title", ""}, {"column", ""}, {"section", ""},
                         {"due", "2026-12-18"}, {"missed", nullptr}, {"failed", nullptr}, {"late", false},
                         {"carriedOver", nullptr}, {"runAt", nullptr}}));
    // These keys are added only when the server sent them, as the exact comparison above shows by
    // their absence. They are copied without a type check: the stage stays the number 3 and the
    // text keeps its blanks.
    const json editable{{"text", "  Read the lease\n"}, {"source", "glasses"}, {"checked", false},
                        {"agentState", "idle"},           {"stage", 3},          {"doneWhen", "Signed"}};
    json serverRow = editable;
    serverRow["id"] = "t2";
    const json kept = *taskRowProjection(serverRow);
    for (const auto& [key, value] : editable.items()) EXPECT_EQ(kept[key], value) << key;
}

TEST(FilterTaskRows, MergesByIdAndRanksFailedMissedTodayRunningScheduledOther) {
    // The rows are mixed on purpose: "done" and the row without an id are both marked failed, yet
    // must not appear, and "dup" comes twice with opposite missed marks.
    const std::vector<json> server{
        {{"id", "other"}, {"column", "later"}},
        {{"id", "dup"}, {"column", "scheduled"}, {"missed", true}, {"title", "first"}},
        {{"id", "done"}, {"column", "done"}, {"failed", true}},
        {{"id", "yes"}, {"column", "today"}, {"failed", "yes"}},
        {{"id", "running"}, {"column", "running"}},
        {{"id", "carried"}, {"column", "carried"}},
        {{"title", "no id"}, {"failed", true}},
        {{"id", "both"}, {"failed", 1}, {"missed", true}},
        {{"id", "dup"}, {"column", "scheduled"}, {"missed", false}, {"title", "second"}},
        {{"id", "failed"}, {"failed", 1}},
    };
    const std::vector<json> rows = filterTaskRows(server);
    // "both" is failed and missed and takes the higher rank; it precedes "failed" as it did in the
    // server's list. "dup" ranks as missed although its column is scheduled. "yes" is placed by
    // its column today, since its failed value is a word, and "carried" follows it ahead of the
    // running row.
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"both", "failed", "dup", "yes", "carried", "running", "other"}));
    EXPECT_EQ(rows[2]["title"], "second") << "the last occurrence's values win";
    EXPECT_EQ(rows[2]["missed"], true) << "a missed mark from any occurrence stays";
    EXPECT_EQ(rows[1]["failed"], true) << "a flag read as true is written as true";
    EXPECT_EQ(rows[3]["failed"], "yes") << "a word is not a flag and stays as sent";
}

// The "tasks" command with a standing list already scripted.
class TaskListTest : public TaskServerTest {
protected:
    void SetUp() override {
        TaskServerTest::SetUp();
        json tasks = json::array();
        // Sixty rows exceed the highest limit of fifty, so the clamp can be seen. Different ids
        // keep them from merging, and the column today keeps them from being left out as finished.
        for (int n = 0; n < 60; ++n) tasks.push_back({{"id", "t" + std::to_string(n)}, {"column", "today"}});
        answer("/api/tasks", {{"json", {{"tasks", tasks}, {"gate", "open"}, {"workBadge", 3}}}});
    }
};

TEST_F(TaskListTest, TheLimitDefaultsToThirtyAndIsClampedToOneToFifty) {
    // Numbers are pulled into the range, so -5 gives 1 and 100 gives 50, while a word is no number
    // and gives the default of 30.
    const std::pair<std::string, int> cases[] = {{"0", 1}, {"-5", 1}, {"100", 50}, {"ten", 30}, {"7", 7}};
    for (const auto& [limit, count] : cases) {
        const json details = run({"tasks", "--limit", limit})["details"];
        // The count is that of the rows returned, not of the sixty the server holds.
        EXPECT_EQ(details["count"], count) << limit;
        EXPECT_EQ(details["tasks"].size(), static_cast<std::size_t>(count)) << limit;
    }
    EXPECT_EQ(run({"tasks"})["details"]["count"], 30);
    // The second --limit is not taken as the value of the first, so the default applies.
    EXPECT_EQ(run({"tasks", "--limit", "--limit"})["details"]["count"], 30);
}

TEST_F(TaskListTest, NextAndRunsArePassedOnAndTheirFailuresOnlyLeaveDefaults) {
    // Unlike the rows of the list, the next task is not cut down to known keys: "anything" must
    // come through.
    answer("/api/tasks/next", {{"json", {{"task", {{"id", "t9"}, {"anything", true}}}}}});
    answer("/api/tasks/runs?limit=6", {{"json", {{"runs", json::array({{{"id", "r1"}}})}}}});
    json reply = run({"tasks", "--limit", "2"});
    EXPECT_EQ(reply["message"], "Tasks ready");
    EXPECT_EQ(reply["details"]["state"], "ready");
    EXPECT_EQ(reply["details"]["gate"], "open");
    EXPECT_EQ(reply["details"]["workBadge"], 3);
    EXPECT_EQ(reply["details"]["next"], (json{{"id", "t9"}, {"anything", true}}));
    EXPECT_EQ(reply["details"]["runs"], json::array({{{"id", "r1"}}}));

    answer("/api/tasks/next", {{"status", 404}});
    // A null sent for the runs is passed on as null, whereas an answer without the key, scripted
    // further down, gives an empty array.
    answer("/api/tasks/runs?limit=6", {{"json", {{"runs", nullptr}}}});
    reply = run({"tasks"});
    EXPECT_EQ(reply["details"]["next"], nullptr);
    EXPECT_EQ(reply["details"]["runs"], nullptr);

    answer("/api/tasks/next", {{"destroyAfterHead", true}});
    answer("/api/tasks/runs?limit=6", {{"json", json::object()}});
    reply = run({"tasks"});
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["details"]["runs"], json::array());
}

TEST_F(TaskListTest, AnEmptyOrMalformedListIsEmptyAndStillAsksForNextAndRuns) {
    // One element that is not an object, the 5 here, makes the whole list count as empty, even
    // though the row beside it has a valid id.
    const json bodies[] = {json::object(), {{"tasks", json::array()}}, {{"tasks", json::array({{{"id", "a"}}, 5})}},
                           {{"tasks", "t1"}}};
    for (const json& body : bodies) {
        // Clears the requests of the previous body, so that the counts of one below hold for this
        // run alone.
        server.reset();
        answer("/api/tasks", {{"json", body}});
        const json reply = run({"tasks"});
        EXPECT_EQ(reply["message"], "No open tasks") << body;
        EXPECT_EQ(reply["details"], (json{{"state", "empty"}, {"tasks", json::array()}, {"count", 0}, {"gate", nullptr},
                                          {"workBadge", nullptr}, {"next", nullptr}, {"runs", json::array()}}))
            << body;
        EXPECT_EQ(requestsTo("/api/tasks/next").size(), 1u);
        // The command asks for the runs with ?limit=6; they are counted here by the route without
        // its query.
        EXPECT_EQ(requestsTo("/api/tasks/runs").size(), 1u);
    }
}

TEST_F(TaskListTest, AFailedListNamesTheStatusOrTheServersSentence) {
    answer("/api/tasks", {{"status", 500}, {"body", "oops"}});
    EXPECT_EQ(failure({"tasks"}), "The server could not read tasks (HTTP 500).");
    // The answer itself must be an object. An array fails even with status 200, while an object
    // whose "tasks" is unusable is only an empty list.
    answer("/api/tasks", {{"json", json::array()}});
    EXPECT_EQ(failure({"tasks"}), "The server could not read tasks (HTTP 200).");
    answer("/api/tasks", {{"status", 409}, {"json", {{"error", {{"message", "Tasks are being migrated."}}}}}});
    EXPECT_EQ(failure({"tasks"}), "Tasks are being migrated.");
    answer("/api/tasks", {{"status", 404}});
    EXPECT_EQ(failure({"tasks"}), "Update the managed server to 6.44.0 or newer for this (/api/tasks is not there).");
    // The list is read first and its failure ends the command, so none of the four runs above got
    // as far as the next task.
    EXPECT_EQ(requestsTo("/api/tasks/next").size(), 0u);
}

}  // namespace
