// Merge actions: rows made from loosely typed actions, action ids, and the list and one action
// against the fake server.

#include "meeting_server_fixture.h"
#include "frame/helper_error.h"
#include "meetings/sync/merge_actions.h"

namespace {

using nlohmann::json;

// The projection returns something empty when the source has no id, which is why the result is
// tested before it is dereferenced elsewhere. An id alone is enough for a complete row: text falls
// back to "", lists to [], counters to 0, and kind, tier, actionState and mode to fixed words, so
// a caller can index those keys without checking for them.
TEST(MergeActionValues, RowsFillDefaultsAndAddDirectionAndDiagnosticsOnlyWhenMeaningful) {
    EXPECT_FALSE(mergeActionProjection({{"kind", "merge"}}));
    EXPECT_EQ(*mergeActionProjection({{"id", "a_1"}}),
              (json{{"id", "a_1"}, {"kind", "merge"}, {"tier", "auto"}, {"actionState", "applied"}, {"mode", "imports"},
                    {"sessionIds", json::array()}, {"firefliesIds", json::array()}, {"outputs", json::array()},
                    {"recordIds", json::array()}, {"error", ""}, {"at", ""}, {"attempts", 0}, {"pieceIndex", 0},
                    {"legacyParentPath", ""}}));
    // One source that exercises the renames and the loose types: state becomes actionState, the
    // two lists nested under inputs move to the top level, and the objects in outputs are split
    // into a list of paths and a list of record ids.
    const json row = *mergeActionProjection({{"id", "a_2"},
                                             {"state", "failed"},
                                             {"inputs", {{"sessionIds", {"g1"}}, {"firefliesIds", {"f1", 2}}}},
                                             {"outputs", {{{"path", "p1"}, {"recordId", "r1"}}, {{"path", "p2"}}, {{"recordId", 3}}}},
                                             {"attempts", "3"},
                                             {"direction", "revert"},
                                             {"diagnostics", {{"k", 1}}}});
    EXPECT_EQ(row["actionState"], "failed");
    EXPECT_EQ(row["sessionIds"], json({"g1"}));
    // A list with one element of the wrong type is dropped whole: "f1" goes together with the
    // number 2, and the row gets the default [].
    EXPECT_EQ(row["firefliesIds"], json::array());
    EXPECT_EQ(row["outputs"], json({"p1", "p2"}));
    // Outputs are filtered item by item instead. The second has no recordId and the third has the
    // number 3, so just "r1" stays. The two lists are therefore not parallel: recordIds[i] need
    // not belong to outputs[i].
    EXPECT_EQ(row["recordIds"], json({"r1"}));
    // A count sent as text is converted, so "3" arrives as the number 3.
    EXPECT_EQ(row["attempts"], 3);
    EXPECT_EQ(row["direction"], "revert");
    EXPECT_EQ(row["diagnostics"], (json{{"k", 1}}));
    // An empty string and an empty object count as absent. The keys are left out rather than set
    // to a default, so a reader must use contains before reading them.
    const json plain = *mergeActionProjection({{"id", "a_3"}, {"direction", ""}, {"diagnostics", json::object()}});
    EXPECT_FALSE(plain.contains("direction"));
    EXPECT_FALSE(plain.contains("diagnostics"));

    // Accepted ids are "a_" plus 16 lowercase hex digits. The refused ones differ in one respect
    // each: the prefix, the letter case, and the length.
    EXPECT_TRUE(validMergeActionID("a_0123456789abcdef"));
    EXPECT_FALSE(validMergeActionID("s_0123456789abcdef"));
    EXPECT_FALSE(validMergeActionID("a_0123456789ABCDEF"));
    EXPECT_FALSE(validMergeActionID("a_01"));
}

// Adds nothing to the shared server fixture; it gives the command tests a suite name apart from
// the value tests, which need no server.
class MergeActionCommands : public MeetingServerTest {};

TEST_F(MergeActionCommands, ListCountsEveryEntryAndOneActionCarriesItsRow) {
    // Two entries, of which the second has no id and so cannot become a row. That is what lets
    // count and the size of actions differ below.
    answerOnce("/api/meeting-actions", {{"json", {{"actions", {{{"id", "a_1"}}, {{"kind", "split"}}}}, {"extra", 1}}}});
    const json listed = run({"meeting-actions", "--limit", "500"});
    // The requested 500 is lowered to 200 before it goes into the query. Without --limit the
    // command asks for 50, as the second run shows. back() picks the latest request, since earlier
    // ones to the same path stay recorded.
    EXPECT_EQ(requestsTo("/api/meeting-actions").back()["path"], "/api/meeting-actions?limit=200");
    EXPECT_EQ(listed["message"], "Actions ready");
    // The count is taken from the entries received, before those without an id are dropped: 2
    // received, 1 row.
    EXPECT_EQ(listed["details"]["count"], 2);
    EXPECT_EQ(listed["details"]["actions"].size(), 1u);
    EXPECT_EQ(listed["details"]["routeState"], "ready");
    EXPECT_FALSE(listed["details"].contains("extra"));
    answerOnce("/api/meeting-actions", {{"json", json::object()}});
    run({"meeting-actions"});
    EXPECT_EQ(requestsTo("/api/meeting-actions").back()["path"], "/api/meeting-actions?limit=50");

    const std::string id = "a_0123456789abcdef";
    EXPECT_EQ(run({"meeting-action", "--id", "a_XYZ"})["message"], "--id must be an action id (a_ plus 16 hex)");
    // An option name standing where the id belongs gets the same answer as a malformed id.
    EXPECT_EQ(run({"meeting-action", "--id", "--dry-run"})["message"], "--id must be an action id (a_ plus 16 hex)");
    answerOnce("/api/meeting-actions/" + id, {{"json", {{"action", {{"id", id}, {"state", "applied"}}}}}});
    const json one = run({"meeting-action", "--id", id});
    EXPECT_EQ(one["message"], "Action ready");
    EXPECT_EQ(one["details"]["id"], id);
    EXPECT_EQ(one["details"]["action"]["actionState"], "applied");
    // The answer has no action object. That is still a success, but the state at the top level is
    // not taken for the action's state, so details holds the requested id and nothing about the
    // action.
    answerOnce("/api/meeting-actions/" + id, {{"json", {{"state", "gone"}}}});
    EXPECT_EQ(run({"meeting-action", "--id", id})["details"], (json{{"id", id}, {"routeState", "ready"}}));
    // This 404 carries a code of its own, so it is reported as a refusal and not as a server that
    // lacks the route.
    answerOnce("/api/meeting-actions/" + id,
               {{"status", 404}, {"json", {{"error", {{"code", "action_not_found"}, {"message", "That action is gone."}}}}}});
    EXPECT_EQ(run({"meeting-action", "--id", id})["details"],
              (json{{"routeState", "refused"}, {"refusal", "action_not_found"}, {"status", 404}}));
}

// A dry run wins even beside a valid hash, and the hash is left out of the payload, so a command
// carrying both can only ask for a preview.
TEST(MergeActionValues, RevertPayloadPrefersTheDryRunAndNeedsAValidHash) {
    const std::string hash(64, 'a');
    EXPECT_EQ(revertPayload(CommandArguments({"x", "--preview-hash", hash, "--dry-run"})), (json{{"dryRun", true}}));
    EXPECT_EQ(revertPayload(CommandArguments({"x", "--preview-hash", hash})), (json{{"previewHash", hash}}));
    // No option at all, 64 uppercase letters, 63 characters, and an option without its value: each
    // throws instead of yielding a payload.
    for (const Arguments& args : {Arguments{"x"}, Arguments{"x", "--preview-hash", std::string(64, 'A')},
                                  Arguments{"x", "--preview-hash", std::string(63, 'a')}, Arguments{"x", "--preview-hash"}}) {
        EXPECT_THROW(revertPayload(CommandArguments(args)), HelperError);
    }
    // Just the word "revert" selects the undo sentence; an empty direction and "apply" both fall
    // to the merge sentence.
    EXPECT_EQ(retryQueuedMessage("revert"), "Undo queued again");
    EXPECT_EQ(retryQueuedMessage(""), "Merge queued again");
    EXPECT_EQ(retryQueuedMessage("apply"), "Merge queued again");
}

TEST_F(MergeActionCommands, RevertTakesTwoStepsAndRetryQueuesAgain) {
    const std::string id = "a_0123456789abcdef";
    const std::string hash(64, 'b');
    const std::string path = "/api/meeting-actions/" + id + "/revert";
    EXPECT_EQ(run({"meeting-action-revert", "--id", "bad"})["message"], "--id must be an action id (a_ plus 16 hex)");
    EXPECT_EQ(run({"meeting-action-revert", "--id", id})["message"], "--dry-run, or --preview-hash from the preview, is required");
    // Both bad commands stopped while their arguments were being checked, so the revert route saw
    // no request.
    EXPECT_TRUE(requestsTo(path).empty());

    // The server's fields pass through to details, with routeState and the id added. The state is
    // "preview" rather than "ready" because the request was a dry run.
    answerOnce(path, {{"json", {{"previewHash", hash}, {"outputs", {"p1"}}}}});
    EXPECT_EQ(run({"meeting-action-revert", "--id", id, "--dry-run"}),
              (json{{"ok", true},
                    {"message", "Undo preview"},
                    {"details", {{"previewHash", hash}, {"outputs", {"p1"}}, {"routeState", "preview"}, {"id", id}}}}));
    answerOnce(path, {{"json", {{"reverted", 1}}}});
    EXPECT_EQ(run({"meeting-action-revert", "--id", id, "--preview-hash", hash})["message"], "Undone");
    // Requests come back in the order they were sent: the preview first, then the revert. Each
    // body has exactly one key, so the server can tell the two steps apart by it.
    const json sent = requestsTo(path);
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()), (json{{"dryRun", true}}));
    EXPECT_EQ(json::parse(sent[1]["body"].get<std::string>()), (json{{"previewHash", hash}}));

    // The refusal has an id key, empty because this command names no single action, while the
    // successful preview below has none.
    answerOnce("/api/meeting-actions/revert-all", {{"status", 409}, {"json", {{"error", "preview_stale"}}}});
    EXPECT_EQ(run({"meeting-actions-revert-all", "--preview-hash", hash})["details"],
              (json{{"routeState", "refused"}, {"refusal", "preview_stale"}, {"status", 409}, {"id", ""}}));
    answerOnce("/api/meeting-actions/revert-all", {{"json", {{"previewHash", hash}}}});
    EXPECT_EQ(run({"meeting-actions-revert-all", "--dry-run"})["details"],
              (json{{"previewHash", hash}, {"routeState", "preview"}}));

    // The top-level state is returned as actionState, and the top-level direction chooses the
    // message.
    answerOnce("/api/meeting-actions/" + id + "/retry",
               {{"json", {{"direction", "revert"}, {"state", "queued"}, {"action", {{"id", id}}}}}});
    const json retried = run({"meeting-action-retry", "--id", id});
    EXPECT_EQ(retried["message"], "Undo queued again");
    EXPECT_EQ(retried["details"]["actionState"], "queued");
    EXPECT_EQ(retried["details"]["action"]["id"], id);
    // With an empty answer the direction is reported as "", which gives the merge sentence, and
    // actionState is left out.
    answerOnce("/api/meeting-actions/" + id + "/retry", {{"json", json::object()}});
    EXPECT_EQ(run({"meeting-action-retry", "--id", id}),
              (json{{"ok", true},
                    {"message", "Merge queued again"},
                    {"details", {{"routeState", "ready"}, {"id", id}, {"direction", ""}}}}));
}

}  // namespace
