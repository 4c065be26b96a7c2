// The nine task changes: which option each refuses first, the route and the compact sorted body
// each sends, the success status and body each needs, and the messages of the replies.

#include <gtest/gtest.h>

#include <regex>

#include "task_server_fixture.h"

namespace {

using nlohmann::json;

// Runs the built helper's task commands against the scripted fake server and checks both ends: the
// reply it prints and the request the server recorded. The refusals are a table of arguments and
// sentences, closed by a count showing that none of them reached the server. The accepted changes
// are a second table, where each row resets the server, scripts its answers, runs once and
// compares the single request. The last two tests script one answer after another on the same
// server, and the newest answer for a path applies, so their lines depend on their order.
struct TaskRefusal {
    Arguments args;
    std::string message;
};

TEST_F(TaskServerTest, EachChangeRefusesItsFirstMissingOrInvalidOptionBeforeSending) {
    // The order of the checks differs by command, and the bare calls show it: task-set-stage
    // without options misses the domain first, task-schedule the task id. A flag at the end, or
    // followed by another flag as in "--domain --id", has no value and counts as missing. A cap
    // that is not a whole number is reported like an absent one. The ids "." and ".." are refused
    // because percent escaping leaves dots alone, so they would stay path segments with a meaning
    // of their own.
    const TaskRefusal cases[] = {
        {{"task-set-text", "--id", "a", "--text", "x"}, "missing domain"},
        {{"task-set-text", "--domain", "p", "--text", "x"}, "missing task id"},
        {{"task-set-text", "--domain", "p", "--id", "a", "--text", " \n\t"}, "missing task text"},
        {{"task-set-text", "--domain", "p", "--id", "a", "--text"}, "missing task text"},
        {{"task-set-stage"}, "missing domain"},
        {{"task-set-stage", "--domain", "", "--id", "a", "--stage", "active"}, "missing domain"},
        {{"task-set-stage", "--domain", "p", "--id", "a", "--stage", "Active"}, "stage must be planning, active or review"},
        {{"task-set-stage", "--domain", "p", "--id", "a"}, "stage must be planning, active or review"},
        {{"task-set-done-when", "--domain", "p"}, "missing task id"},
        {{"task-check", "--id", "a"}, "missing domain"},
        {{"task-schedule"}, "missing task id"},
        {{"task-schedule", "--id", "a", "--run-at", "t"}, "missing domain"},
        {{"task-schedule", "--id", "a", "--domain", "p"}, "missing run-at"},
        {{"task-move", "--id", "a", "--domain", "p"}, "missing section"},
        {{"task-move", "--domain", "p", "--section", "s"}, "missing task id"},
        {{"task-run", "--domain", "p"}, "missing task id"},
        {{"task-run", "--id", "a"}, "missing domain"},
        {{"task-run", "--id", "a", "--domain", "--id"}, "missing domain"},
        {{"task-set-cap"}, "missing cap"},
        {{"task-set-cap", "--cap", "2.5"}, "missing cap"},
        {{"task-set-cap", "--cap", "many"}, "missing cap"},
        {{"task-check", "--domain", "p", "--id", "."}, "The value of --id cannot be \".\" or \"..\"."},
        {{"task-run", "--id", "..", "--domain", "p"}, "The value of --id cannot be \".\" or \"..\"."},
        {{"task-capture"}, "missing domain"},
        {{"task-capture", "--section", "inbox"}, "missing domain"},
        {{"task-capture", "--domain"}, "missing domain"},
        {{"task-capture", "--domain", "--section", "s"}, "missing domain"},
        {{"task-capture", "personal"}, "Task text is required."},
    };
    // The same blank standard input goes to each row. The last row depends on it: "personal" is
    // accepted as the domain there, so only the blank text is left to refuse, and real text would
    // be sent.
    for (const TaskRefusal& refusal : cases) {
        EXPECT_EQ(failure(refusal.args, " \n "), refusal.message) << json(refusal.args).dump();
    }
    // The server is not reset inside the loop, so this one count covers all the rows together.
    EXPECT_EQ(server.requests().size(), 0u);
}

// One accepted change. The body is held as text and not as JSON, because a parsed comparison would
// ignore the key order and the spacing that the test is about.
struct TaskChangeCase {
    Arguments args;
    std::string method;
    std::string path;
    std::string body;
    std::string message;
    // Either the id with the values just set, put together by the helper, or the server's own body
    // passed on.
    json details;
};

TEST_F(TaskServerTest, EachChangeSendsOneSortedCompactBodyToItsEscapedRoute) {
    // The slash in the id makes the escaping visible: it must arrive as a%2Fb, since a bare slash
    // would split the id into two path segments.
    const json serverBody{{"task", {{"id", "a/b"}}}};
    // Keys are sorted by letters, not by the order of the options: "checked" comes before
    // "domain", and "domain" before "doneWhen" because m precedes n. The task text keeps its
    // blanks while the finish line is trimmed, so one of three spaces becomes "" and clears the
    // line, as does leaving the option out. Text, stage, finish line and check reply with the
    // helper's own details; schedule, move, run and cap hand back the server's body.
    const TaskChangeCase cases[] = {
        {{"task-set-text", "--domain", "personal", "--id", "a/b", "--text", "  Call Ana \n"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"domain":"personal","text":"  Call Ana \n"})", "Task updated", {{"id", "a/b"}}},
        {{"task-set-stage", "--stage", "review", "--id", "a/b", "--domain", "personal"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"domain":"personal","stage":"review"})", "Stage set", {{"id", "a/b"}, {"stage", "review"}}},
        {{"task-set-done-when", "--domain", "personal", "--id", "a/b", "--done-when", "  sent \n"}, "PATCH",
         "/api/tasks/a%2Fb", R"({"domain":"personal","doneWhen":"sent"})", "Finish line set", {{"id", "a/b"}}},
        {{"task-set-done-when", "--domain", "personal", "--id", "a/b", "--done-when", "   "}, "PATCH",
         "/api/tasks/a%2Fb", R"({"domain":"personal","doneWhen":""})", "Finish line cleared", {{"id", "a/b"}}},
        {{"task-set-done-when", "--domain", "personal", "--id", "a/b"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"domain":"personal","doneWhen":""})", "Finish line cleared", {{"id", "a/b"}}},
        {{"task-check", "--domain", "personal", "--id", "a/b"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"checked":true,"domain":"personal"})", "Task marked done", {{"id", "a/b"}, {"checked", true}}},
        {{"task-check", "--uncheck", "--domain", "personal", "--id", "a/b"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"checked":false,"domain":"personal"})", "Task reopened", {{"id", "a/b"}, {"checked", false}}},
        {{"task-schedule", "--id", "a/b", "--domain", "personal", "--run-at", "2026-12-18T09:00"}, "PATCH",
         "/api/tasks/a%2Fb", R"({"domain":"personal","runAt":"2026-12-18T09:00"})", "Task scheduled", serverBody},
        {{"task-move", "--id", "a/b", "--domain", "personal", "--section", "someday"}, "PATCH", "/api/tasks/a%2Fb",
         R"({"domain":"personal","section":"someday"})", "Task moved", serverBody},
        {{"task-run", "--id", "a/b", "--domain", "personal"}, "POST", "/api/tasks/a%2Fb/run",
         R"({"domain":"personal"})", "Task running", serverBody},
        {{"task-set-cap", "--cap", "-1"}, "PATCH", "/api/tasks/dispatch-cap", R"({"capPerDay":-1})", "Dispatch cap set",
         serverBody},
    };
    for (const TaskChangeCase& change : cases) {
        // Without the reset, onlyRequest would also count the requests of earlier rows and fail
        // from the second row on. The answers are scripted after it, for all three routes, so the
        // rows need not say which one they use.
        server.reset();
        answer("/api/tasks/a%2Fb", {{"json", serverBody}});
        answer("/api/tasks/dispatch-cap", {{"json", serverBody}});
        // Starting a task needs status 202; the next test shows that a 200 with a good object is
        // refused.
        answer("/api/tasks/a%2Fb/run", {{"status", 202}, {"json", serverBody}});
        const json reply = run(change.args);
        EXPECT_EQ(reply["message"], change.message) << json(change.args).dump();
        EXPECT_EQ(reply["details"], change.details) << json(change.args).dump();
        const json sent = onlyRequest();
        EXPECT_EQ(sent["method"], change.method);
        EXPECT_EQ(sent["path"], change.path);
        EXPECT_EQ(sent["body"], change.body) << json(change.args).dump();
        EXPECT_EQ(sent["headers"]["x-kiv-token"], kTaskToken);
    }
}

TEST_F(TaskServerTest, ALockedChangeTakesAnyBodyOfItsStatusTheOthersNeedAnObjectAndTheirOwnStatus) {
    // The body is plain text, not JSON. Setting the stage accepts it because its reply is built
    // from its own arguments, while the move passes the server's body on and so fails on the very
    // same 200 answer.
    answer("/api/tasks/a", {{"body", "fine"}});
    EXPECT_EQ(run({"task-set-stage", "--domain", "p", "--id", "a", "--stage", "active"})["ok"], true);
    EXPECT_EQ(failure({"task-move", "--id", "a", "--domain", "p", "--section", "s"}),
              "The server rejected the move (HTTP 200).");
    // Here the body is a proper object and only the status is wrong, 200 in place of 202.
    answer("/api/tasks/a/run", {{"json", {{"run", true}}}});
    EXPECT_EQ(failure({"task-run", "--id", "a", "--domain", "p"}), "The task could not be started (HTTP 200).");
    // With a message in the error object, the server's sentence replaces the command's own.
    answer("/api/tasks/a", {{"status", 422}, {"json", {{"error", {{"code", "bad"}, {"message", "Unknown domain."}}}}}});
    EXPECT_EQ(failure({"task-check", "--domain", "p", "--id", "a"}), "Unknown domain.");
    // An empty message counts as none, so each command falls back to its own sentence with the
    // status in it. The answer has no limit on its uses and serves all five rows.
    answer("/api/tasks/a", {{"status", 500}, {"json", {{"error", {{"message", ""}}}}}});
    const std::pair<Arguments, std::string> fallbacks[] = {
        {{"task-set-text", "--domain", "p", "--id", "a", "--text", "x"}, "The server could not update the task (HTTP 500)."},
        {{"task-set-stage", "--domain", "p", "--id", "a", "--stage", "planning"},
         "The server could not move the task (HTTP 500)."},
        {{"task-set-done-when", "--domain", "p", "--id", "a"}, "The server could not set the finish line (HTTP 500)."},
        {{"task-check", "--domain", "p", "--id", "a"}, "The server could not update the task (HTTP 500)."},
        {{"task-schedule", "--id", "a", "--domain", "p", "--run-at", "t"}, "The server rejected the schedule (HTTP 500)."},
    };
    for (const auto& [args, message] : fallbacks) EXPECT_EQ(failure(args), message) << args[0];
    // A 404 without an error message is read as a route the server does not have yet, and that
    // comes before the sentence about a rejected move.
    answer("/api/tasks/a", {{"status", 404}});
    EXPECT_EQ(failure({"task-move", "--id", "a", "--domain", "p", "--section", "s"}),
              "Update the managed server to 6.44.0 or newer for this (/api/tasks/a is not there).");
}

TEST_F(TaskServerTest, ACaptureSendsTheTrimmedTextWithAFreshCaptureIdAndItsOptions) {
    answer("/api/tasks/capture", {{"json", {{"task", {{"id", "new"}}}}}});
    const json reply = run({"task-capture", "personal"}, "  Buy stamps \n");
    EXPECT_EQ(reply["message"], "Task captured");
    EXPECT_EQ(reply["details"], (json{{"task", {{"id", "new"}}}}));
    // The two empty options differ: an empty section is sent as "", while an empty run-at is left
    // out of the body. When --section is absent, as in the runs before and after this one, "inbox"
    // is sent.
    run({"task-capture", "--domain", "work", "--section", "", "--run-at", ""}, "Buy stamps");
    run({"task-capture", "--run-at", "2026-12-19T08:00", "--domain", "work"}, "Buy stamps");

    const json sent = requestsTo("/api/tasks/capture");
    // Stops the test here on a wrong count, because the lines below index the three requests.
    ASSERT_EQ(sent.size(), 3u);
    std::vector<std::string> captureIds;
    // The form of a version 4 UUID in lower case: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const json& request : sent) {
        EXPECT_EQ(request["method"], "POST");
        const json body = json::parse(request["body"].get<std::string>());
        const std::string captureId = body["captureId"];
        EXPECT_TRUE(std::regex_match(captureId, uuid)) << captureId;
        captureIds.push_back(captureId);
    }
    EXPECT_NE(captureIds[0], captureIds[1]);
    // The id is new on each run, so the expected text is built around the one received; the rest
    // of the body is still compared to the letter.
    EXPECT_EQ(sent[0]["body"], R"({"captureId":")" + captureIds[0] +
                                   R"(","domain":"personal","section":"inbox","text":"Buy stamps"})");
    EXPECT_EQ(sent[1]["body"], R"({"captureId":")" + captureIds[1] + R"(","domain":"work","section":"","text":"Buy stamps"})");
    EXPECT_EQ(sent[2]["body"], R"({"captureId":")" + captureIds[2] +
                                   R"(","domain":"work","runAt":"2026-12-19T08:00","section":"inbox","text":"Buy stamps"})");

    // No error object comes with this status, so the command's own sentence is used.
    answer("/api/tasks/capture", {{"status", 400}});
    EXPECT_EQ(failure({"task-capture", "work"}, "x"), "The server rejected the capture (HTTP 400).");
}

}  // namespace
