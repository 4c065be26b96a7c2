// "meeting-import-run" and "meeting-import-settings" against the fake server: the window and the
// settings checked before any call, what is sent, and 202 as the only start of an import.

#include "meeting_server_fixture.h"

namespace {

using nlohmann::json;

class MeetingImportCommands : public MeetingServerTest {
protected:
    // The fake server logs a body as a string, so it is parsed again here. At least one request to
    // the path must have been logged, since back() on an empty list is not valid.
    json lastImportBody(const std::string& path) const {
        return json::parse(requestsTo(path).back()["body"].get<std::string>());
    }
};

TEST_F(MeetingImportCommands, RunSendsAnAllowedWindowAndStartsOnlyOn202) {
    const std::string path = "/api/meeting-import/fireflies/run";
    // Scripted without a count, so the same 202 serves each of the four runs below; answerOnce
    // would cover only the first.
    server.script(json::array({{{"path", path}, {"status", 202}, {"json", {{"runId", "run_1"}}}}}));
    // A missing, valueless or unreadable window falls back to 30 days. Only a readable number is
    // held against the allowed list, as the 14 below shows.
    const std::pair<Arguments, int> windows[] = {
        {{"meeting-import-run"}, 30},
        {{"meeting-import-run", "--window", "90"}, 90},
        {{"meeting-import-run", "--window", "soon"}, 30},
        {{"meeting-import-run", "--window"}, 30},
    };
    for (const auto& [args, window] : windows) {
        const json reply = run(args);
        EXPECT_EQ(reply, (json{{"ok", true},
                               {"message", "Import started"},
                               {"details", {{"routeState", "ready"}, {"runId", "run_1"}, {"status", json::object()}}}}));
        EXPECT_EQ(lastImportBody(path), (json{{"windowDays", window}}));
    }
    // The number of logged requests is taken first, because the refusal must be shown by the count
    // not growing after four earlier sends.
    const std::size_t sent = requestsTo(path).size();
    EXPECT_EQ(run({"meeting-import-run", "--window", "14"})["message"], "--window must be one of 7, 30, 90");
    EXPECT_EQ(requestsTo(path).size(), sent);

    // A 200 with a run id looks like a success, yet it is not the 202 that marks a start, so it is
    // reported as refused together with the status received.
    answerOnce(path, {{"json", {{"runId", "run_2"}}}});
    EXPECT_EQ(run({"meeting-import-run"})["details"],
              (json{{"routeState", "refused"}, {"refusal", "request_failed"}, {"status", 200}}));
}

TEST_F(MeetingImportCommands, SettingsCheckEachValueInOrderAndNeedOne) {
    // The first row has two bad values and names only --keep-importing, which fixes the order of
    // the checks. "Pro" is refused for its capital letter. In the last row --plan is not taken as
    // the value of --keep-importing and has none of its own, so neither setting counts as given.
    const std::pair<Arguments, std::string> refused[] = {
        {{"meeting-import-settings", "--keep-importing", "yes", "--plan", "Pro"}, "--keep-importing must be true or false"},
        {{"meeting-import-settings", "--plan", "Pro"}, "--plan must be free, pro or business"},
        {{"meeting-import-settings"}, "--keep-importing or --plan is required"},
        {{"meeting-import-settings", "--keep-importing", "--plan"}, "--keep-importing or --plan is required"},
    };
    for (const auto& [args, message] : refused) EXPECT_EQ(run(args)["message"], message);
    const std::string path = "/api/meeting-import/fireflies/settings";
    EXPECT_TRUE(requestsTo(path).empty());

    answerOnce(path, {{"json", {{"keepImporting", false}, {"planCap", "business"}}}});
    EXPECT_EQ(run({"meeting-import-settings", "--keep-importing", "false", "--plan", "business"}),
              (json{{"ok", true},
                    {"message", "Import settings saved"},
                    {"details", {{"keepImporting", false}, {"planCap", "business"}, {"routeState", "ready"}}}}));
    // The option's text "false" must be sent as a JSON boolean; a string would fail this
    // comparison.
    EXPECT_EQ(lastImportBody(path), (json{{"keepImporting", false}, {"planCap", "business"}}));
    // A conflict is an answer, not a failure: ok stays true, the server's message is shown, and
    // its error code becomes the refusal.
    answerOnce(path, {{"status", 409}, {"json", {{"error", {{"code", "operations_pipeline_owns_fireflies"}, {"message", "owned"}}}}}});
    EXPECT_EQ(run({"meeting-import-settings", "--plan", "pro"}),
              (json{{"ok", true},
                    {"message", "owned"},
                    {"details", {{"routeState", "refused"}, {"refusal", "operations_pipeline_owns_fireflies"}}}}));
}

}  // namespace
