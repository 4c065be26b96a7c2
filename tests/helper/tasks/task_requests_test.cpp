// The two request wrappers of the task, domain and brief commands: the token read first and sent
// only to this user's listener, the wait and second send for a locked task file on the helper's
// clock, the version sentences of a missing route, and the server's own error sentence.

#include <gtest/gtest.h>

#include "support/helper_error_text.h"
#include "support/manual_helper_clock.h"
#include "support/unused_port.h"
#include "task_server_fixture.h"
#include "tasks/task_requests.h"

namespace {

using nlohmann::json;

// Calls the request wrappers in-process, on a clock that a wait moves forward instead of letting
// time pass. A wrapper reads the token, sends, and either returns the response or throws a
// sentence; the task wrapper also waits and sends again when the server answers with this locked
// file. The tests read the waits from the clock and the sends from the server's record. A response
// that is returned can still be a failure, and the error message functions then pick its sentence.
const json kTaskFileLocked{{"status", 503}, {"json", {{"error", {{"code", "task_file_locked"}}}}}};

class TaskRequestTest : public TaskServerTest {
protected:
    ManualHelperClock clock;

    // Built anew on each call but always on the fixture's clock, so the waits of all calls add up
    // there.
    KivControlHelper helper() const { return KivControlHelper(server.helperEnvironment(home), clock); }
};

TEST(TaskRetryAfter, ReadsADecimalNumberClampedToTenSecondsElseTwo) {
    // Values outside the range are clamped, so 45 gives 10 and -4 gives 0. What is not a plain
    // decimal gives 2: "1e2" is not read as 100, which would have been clamped to 10. Blanks
    // around the number and a missing leading zero are accepted.
    const std::pair<std::optional<std::string>, double> cases[] = {
        {"0", 0}, {"-4", 0}, {"45", 10}, {"1.5", 1.5}, {"soon", 2}, {std::nullopt, 2},
        {"", 2},  {" 3 ", 3}, {"1e2", 2}, {"nan", 2},  {"10", 10},  {".5", 0.5},
    };
    for (const auto& [header, seconds] : cases) EXPECT_EQ(retryAfterSeconds(header), seconds) << header.value_or("absent");
}

TEST_F(TaskRequestTest, ALockedTaskFileWaitsWhatTheServerAsksOnTheHelpersClockThenSendsOnceMore) {
    // The spelling of the header name varies because HTTP header names ignore case.
    const std::pair<json, double> cases[] = {
        {{{"Retry-After", "0"}}, 0}, {{{"retry-after", "-4"}}, 0}, {{{"RETRY-AFTER", "45"}}, 10},
        {{{"Retry-After", "1.5"}}, 1.5}, {{{"Retry-After", "soon"}}, 2}, {json::object(), 2},
    };
    for (const auto& [headers, seconds] : cases) {
        server.reset();
        answer("/api/tasks", {{"json", {{"tasks", json::array()}}}});
        json locked = kTaskFileLocked;
        locked["headers"] = headers;
        // Scripted on top of the good answer and for one use only: the first send gets the 503,
        // the second falls through to the 200.
        answer("/api/tasks", locked, 1);
        // The clock is not set back between rows, so each wait is measured as a difference.
        const double before = clock.uptime();
        const HTTPResponse response = taskRequest(helper(), ServerRequest("/api/tasks", "PATCH", R"({"a":1})"));
        EXPECT_EQ(response.status, 200) << headers.dump();
        EXPECT_DOUBLE_EQ(clock.uptime() - before, seconds) << headers.dump();
        const json sent = requestsTo("/api/tasks");
        ASSERT_EQ(sent.size(), 2u) << headers.dump();
        for (const json& request : sent) {
            EXPECT_EQ(request["method"], "PATCH");
            EXPECT_EQ(request["body"], R"({"a":1})");
            EXPECT_EQ(request["headers"]["x-kiv-token"], kTaskToken);
        }
    }
}

TEST_F(TaskRequestTest, OnlyALockedTaskFileIsSentTwiceAndASecondLockIsBusy) {
    // The status alone is not enough: a 503 with another code, or below with no JSON at all, is
    // returned to the caller after one send.
    answer("/api/tasks", {{"status", 503}, {"json", {{"error", {{"code", "overloaded"}}}}}}, 1);
    EXPECT_EQ(taskRequest(helper(), ServerRequest("/api/tasks")).status, 503);
    answer("/api/tasks", {{"status", 503}, {"body", "busy"}}, 1);
    EXPECT_EQ(taskRequest(helper(), ServerRequest("/api/tasks")).status, 503);
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_EQ(requestsTo("/api/tasks").size(), 2u);

    // Without a number of uses the lock stays, so the second send meets it too.
    answer("/api/tasks", kTaskFileLocked);
    EXPECT_EQ(helperErrorOf([&] { taskRequest(helper(), ServerRequest("/api/tasks")); }), "Tasks file busy, try again");
    // Two single sends from above plus the two of the locked call.
    EXPECT_EQ(requestsTo("/api/tasks").size(), 4u);
}

TEST_F(TaskRequestTest, AMissingRouteNamesTheVersionUnlessItFollowsALockedFile) {
    answer("/api/domains", {{"status", 404}});
    answer("/api/tasks/runs", {{"status", 404}});
    answer("/api/morning-brief/run", {{"status", 404}});
    // The version named depends on the route: domains need a later server than the other task
    // routes, and the brief has a sentence of its own.
    EXPECT_EQ(helperErrorOf([&] { taskRequest(helper(), ServerRequest("/api/domains", "PUT")); }),
              "Update the managed server to 6.44.2 or newer for this (/api/domains is not there).");
    // The path is named as it was asked for, query included.
    EXPECT_EQ(helperErrorOf([&] { taskRequest(helper(), ServerRequest("/api/tasks/runs?limit=6")); }),
              "Update the managed server to 6.44.0 or newer for this (/api/tasks/runs?limit=6 is not there).");
    EXPECT_EQ(helperErrorOf([&] { morningBriefRequest(helper(), ServerRequest("/api/morning-brief/run", "POST")); }),
              "Update the managed server to 6.43.0 or newer to use the Morning brief.");

    answer("/api/tasks/a", {{"status", 404}, {"json", {{"error", {{"message", "No such task"}}}}}});
    // The lock is met first, then the 404. A route that has just reported a locked file does
    // exist, so the 404 is returned as a response and the server's own sentence can be shown.
    answer("/api/tasks/a", kTaskFileLocked, 1);
    const HTTPResponse second = taskRequest(helper(), ServerRequest("/api/tasks/a"));
    EXPECT_EQ(second.status, 404);
    EXPECT_EQ(taskErrorMessage(second, "fallback"), "No such task");
}

TEST_F(TaskRequestTest, TheBriefWrapperNeverWaitsOrSendsTwice) {
    // The lock would stand for a second send as well, so the count of one below shows that the
    // brief wrapper does not try again.
    answer("/api/morning-brief", kTaskFileLocked);
    EXPECT_EQ(morningBriefRequest(helper(), ServerRequest("/api/morning-brief")).status, 503);
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_EQ(requestsTo("/api/morning-brief").size(), 1u);
}

TEST_F(TaskRequestTest, TheTokenIsReadBeforeAnythingIsSentAndAnAbsentServerIsUnreachable) {
    std::filesystem::remove(helper().paths().envURL());
    Environment nowhere = server.helperEnvironment(home);
    nowhere["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const KivControlHelper down(nowhere, clock);
    // Both the token and the server are absent here. The complaint about the token shows that it
    // is read before a connection is tried.
    EXPECT_EQ(helperErrorOf([&] { taskRequest(down, ServerRequest("/api/tasks")); }), "No pairing token is configured.");
    EXPECT_EQ(helperErrorOf([&] { morningBriefRequest(helper(), ServerRequest("/api/morning-brief")); }),
              "No pairing token is configured.");
    EXPECT_EQ(server.requests().size(), 0u);

    // Now only the server is absent, and the same calls report that instead.
    writePrivatePairingToken(down.paths().envURL(), kTaskToken);
    EXPECT_EQ(helperErrorOf([&] { taskRequest(down, ServerRequest("/api/tasks")); }), kUnreachableServerMessage);
    EXPECT_EQ(helperErrorOf([&] { morningBriefRequest(down, ServerRequest("/api/morning-brief")); }),
              kUnreachableServerMessage);
}

TEST(TaskErrorMessage, TakesOnlyANonEmptyMessageOfTheErrorObject) {
    // The message must be a non-empty string inside the error object; one at the top level is
    // ignored. A message that is taken is not trimmed, as the last row shows.
    const std::pair<std::optional<json>, std::string> cases[] = {
        {std::nullopt, "fallback"},
        {json::object(), "fallback"},
        {json{{"error", "task_file_locked"}}, "fallback"},
        {json{{"error", {{"message", ""}}}}, "fallback"},
        {json{{"error", {{"message", 7}}}}, "fallback"},
        {json{{"error", {{"code", "x"}}}}, "fallback"},
        {json{{"message", "top-level"}}, "fallback"},
        {json{{"error", {{"message", " Domain unknown. "}}}}, " Domain unknown. "},
    };
    for (const auto& [body, expected] : cases) {
        HTTPResponse answer;
        answer.status = 400;
        answer.body = body;
        EXPECT_EQ(taskErrorMessage(answer, "fallback"), expected) << (body ? body->dump() : "no body");
        // The brief commands follow the same rules, so one table serves both functions.
        EXPECT_EQ(morningBriefErrorMessage(answer, "fallback"), expected);
    }
}

}  // namespace
