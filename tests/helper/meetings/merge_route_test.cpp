// The merge routes' shared answer: which 404 means an older server, how a refusal's code and
// sentence are read, and the status reads as the real helper against the fake server, where every
// HTTP answer but 401 and 403 is an `ok` true reply.

#include "meeting_server_fixture.h"
#include "meetings/sync/merge_route.h"

namespace {

using nlohmann::json;

// The version is spelled out again in the status cases further down, so raising it means changing
// those literals as well.
TEST(MergeRoute, NamesTheServerVersionItNeeds) {
    EXPECT_STREQ(meetingMergeNeeds, "6.47.0");
    EXPECT_EQ(meetingMergeUpdateMessage(), "Update the Kiv server to 6.47.0");
}

// A route that refuses names what it does not know; the server's answer for a path it has no
// route for names nothing, or only "not_found".
TEST(MergeRoute, A404ThatNamesNothingItLacksIsAMissingRoute) {
    // The code may stand in error itself or in error.code, and both forms are read alike. A
    // missing route needs status 404 together with no code or exactly "not_found"; a 409 without a
    // body does not qualify, nor does a 200.
    const std::pair<MergeAnswer, bool> cases[] = {
        {{404, std::nullopt}, true},
        {{404, json{{"message", "Not Found"}}}, true},
        {{404, json{{"error", {{"code", "suggestion_not_found"}, {"message", "That suggestion is gone."}}}}}, false},
        {{404, json{{"error", {{"code", "action_not_found"}, {"message", "That action is gone."}}}}}, false},
        {{404, json{{"error", "suggestion_not_found"}}}, false},
        {{404, json{{"error", "not_found"}}}, true},
        {{404, json{{"error", {{"code", "not_found"}}}}}, true},
        {{409, std::nullopt}, false},
        {{200, json::object()}, false},
    };
    for (const auto& [answer, absent] : cases) {
        EXPECT_EQ(isRouteAbsent(answer), absent) << answer.status << (answer.body ? answer.body->dump() : "");
    }
}

// Code and sentence fall back separately. The code is error.code or a textual error, else
// "request_failed"; the sentence is error.message, then the top-level message, then one built from
// the status.
TEST(MergeRoute, ReadsTheRefusalsCodeAndSentenceApart) {
    const std::string owned =
        "Your Kiv pipeline already brings in Fireflies meetings, so the server does not import them here.";
    // An empty body stands for an answer with no JSON to read from.
    struct Case {
        std::optional<json> body;
        int status;
        std::string code;
        std::string message;
    };
    // The fourth row shows the wrong types: code 7 and message 8 are both passed over, which gives
    // "request_failed" and the outer sentence "own". In the second, a bare "advise_mode" supplies
    // the code but is not shown as the sentence, which becomes "Request failed (409)."
    const Case cases[] = {
        {json{{"error", {{"code", "operations_pipeline_owns_fireflies"}, {"message", owned}}}}, 409,
         "operations_pipeline_owns_fireflies", owned},
        {json{{"error", "advise_mode"}}, 409, "advise_mode", "Request failed (409)."},
        {json{{"error", "advise_mode"}, {"message", "Switch to apply mode first."}}, 409, "advise_mode",
         "Switch to apply mode first."},
        {json{{"error", {{"code", 7}, {"message", 8}}}, {"message", "own"}}, 500, "request_failed", "own"},
        {std::nullopt, 503, "request_failed", "Request failed (503)."},
    };
    for (const Case& item : cases) {
        const MergeRefusal refusal = mergeRouteRefusal(item.body, item.status);
        EXPECT_EQ(refusal.code, item.code);
        EXPECT_EQ(refusal.message, item.message);
    }
}

// An empty fixture that gives the commands run against the fake server their own suite name.
class MergeStatusReads : public MeetingServerTest {};

// The whole reply is compared, not single keys, so an extra or missing field in details fails the
// case.
TEST_F(MergeStatusReads, AnswerEveryHTTPStatusWithARouteState) {
    struct Case {
        json answer;
        bool ok;
        std::string message;
        json details;
    };
    // The first case sends a routeState of its own, and the helper's "ready" must replace it, or a
    // server could pass for a state the helper did not find. The body [1] is valid JSON but not an
    // object, so it is refused although its status is 200. The 403 is the one case here with ok
    // false, and its details are empty.
    const Case cases[] = {
        {{{"json", {{"mode", "advise"}, {"routeState", "server's own"}, {"counts", {{"merged", 2}}}}}}, true,
         "Engine status", {{"mode", "advise"}, {"routeState", "ready"}, {"counts", {{"merged", 2}}}}},
        {{{"status", 404}, {"body", ""}}, true, "Update the Kiv server to 6.47.0",
         {{"routeState", "route_absent"}, {"needs", "6.47.0"}, {"what", "show merge status"}}},
        {{{"status", 404}, {"json", {{"message", "Not Found"}}}}, true, "Update the Kiv server to 6.47.0",
         {{"routeState", "route_absent"}, {"needs", "6.47.0"}, {"what", "show merge status"}}},
        // What a server without the route answers any path it does not know.
        {{{"status", 404}, {"json", {{"error", "not_found"}}}}, true, "Update the Kiv server to 6.47.0",
         {{"routeState", "route_absent"}, {"needs", "6.47.0"}, {"what", "show merge status"}}},
        {{{"body", "[1]"}}, true, "Request failed (200).",
         {{"routeState", "refused"}, {"refusal", "request_failed"}, {"status", 200}}},
        {{{"status", 500}, {"json", {{"error", {{"code", "engine_down"}, {"message", "The engine is restarting."}}}}}},
         true, "The engine is restarting.", {{"routeState", "refused"}, {"refusal", "engine_down"}, {"status", 500}}},
        {{{"status", 403}, {"json", {{"error", "forbidden"}}}}, false, "Unauthorized", json::object()},
    };
    for (const Case& item : cases) {
        // One answer is scripted for each run, so a case does not see the answer of the one before
        // it.
        answerOnce("/api/meeting-engine/status", item.answer);
        const json reply = run({"meeting-engine-status"});
        EXPECT_EQ(reply, (json{{"ok", item.ok}, {"message", item.message}, {"details", item.details}})) << item.answer.dump();
    }
    // The status read carries the pairing token in its header; the first recorded request stands
    // for the rest.
    EXPECT_EQ(requestsTo("/api/meeting-engine/status")[0]["headers"]["x-kiv-token"], kMeetingToken);

    answerOnce("/api/fireflies-key/status", {{"json", {{"configured", true}}}});
    EXPECT_EQ(run({"fireflies-key-status"}),
              (json{{"ok", true}, {"message", "Fireflies key status"}, {"details", {{"configured", true}, {"routeState", "ready"}}}}));
    // The what text depends on the command: "import meetings" here, "show merge status" for the
    // engine.
    answerOnce("/api/meeting-import/fireflies/status", {{"status", 404}, {"body", ""}});
    EXPECT_EQ(run({"meeting-import-status"})["details"]["what"], "import meetings");
    answerOnce("/api/meeting-import/fireflies/status", {{"json", {{"running", false}}}});
    EXPECT_EQ(run({"meeting-import-status"})["message"], "Import status");
    // A server without the import routes: the fake answers every path it has no route for.
    for (const char* command : {"meeting-import-status", "fireflies-key-status", "meeting-engine-status"})
        EXPECT_EQ(run({command})["details"]["routeState"], "route_absent") << command;

    // With the health path answering 502, the command reports a stopped server and gives no state
    // for the route.
    server.script(json::array({{{"path", "/api/health"}, {"status", 502}}}));
    EXPECT_EQ(run({"meeting-engine-status"})["message"], "Server stopped");
}

TEST_F(MergeStatusReads, EngineModeTakesAdviseOrApplyAndKeepsTheServersAnswer) {
    // A mode outside the two accepted words, no option, and another option in the place of the
    // value all get the same sentence. "imports" is refused here even though it is the default
    // mode in an action's row.
    for (const Arguments& args : {Arguments{"meeting-engine-mode", "--mode", "imports"}, Arguments{"meeting-engine-mode"},
                                  Arguments{"meeting-engine-mode", "--mode", "--confirm"}}) {
        EXPECT_EQ(run(args)["message"], "--mode must be advise or apply");
    }
    // The mode is checked before anything is sent, so the three bad commands left no request on
    // this route.
    EXPECT_TRUE(requestsTo("/api/meeting-engine/mode").empty());
    // The answer names no mode, so details reports the one asked for. The server's ok field is not
    // copied into details.
    answerOnce("/api/meeting-engine/mode", {{"json", {{"ok", true}}}});
    EXPECT_EQ(run({"meeting-engine-mode", "--mode", "apply"}),
              (json{{"ok", true},
                    {"message", "Merging into your meetings"},
                    {"details", {{"routeState", "ready"}, {"mode", "apply"}}}}));
    EXPECT_EQ(json::parse(requestsTo("/api/meeting-engine/mode")[0]["body"].get<std::string>()), (json{{"mode", "apply"}}));
    // When the server does name a mode, its word wins over the requested one: "advise" was asked
    // for and "advise_pending" is reported.
    answerOnce("/api/meeting-engine/mode", {{"json", {{"mode", "advise_pending"}}}});
    EXPECT_EQ(run({"meeting-engine-mode", "--mode", "advise"})["details"],
              (json{{"routeState", "ready"}, {"mode", "advise_pending"}}));
    // A refusal leaves the mode out altogether, so the requested value cannot be mistaken for the
    // current one.
    answerOnce("/api/meeting-engine/mode", {{"status", 409}, {"json", {{"error", "import_running"}}}});
    EXPECT_EQ(run({"meeting-engine-mode", "--mode", "advise"})["details"],
              (json{{"routeState", "refused"}, {"refusal", "import_running"}, {"status", 409}}));
}

}  // namespace
