// "recent-messages", "reset-message-era" and "activity-signals" as the real helper against the
// fake server run by kiv-launchd, so the token goes only to a listener of this user: the replies
// and, from the server's request log, what was sent and what never was.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "context/activity_signals_command.h"
#include "context/message_era_reset.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "support/servers/launchd_fake_server.h"
#include "support/helper_reply.h"
#include "support/run_program.h"
#include "support/short_windows.h"
#include "support/machine/straddling_credentials.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

// Runs three commands against a fake server in a temporary home and checks the reply together with
// the server's request log. A healthy answer on the health route and a pairing token on disk form
// the gate that all three pass before their own routes are asked; a test opens it with `SetUp` and
// `writeToken`, or leaves one part out to see the refusal. `answer` scripts a route, `run` starts
// the helper, and `pathsAsked` shows what was requested and in which order. The era reset has a
// second way, writing a file on disk, which `MessageEraFromDisk` covers with a server that names
// its own data folder.
constexpr const char* kMessageToken = "message-pairing-token-0123456789abcdef";
const json kMessageServerHealthy = {{"path", "/api/health"}, {"json", {{"status", "ok"}}}};

// Writes no token by itself, so a test that skips `writeToken` runs as an unpaired Mac.
class MessageAndSignalCommands : public ::testing::Test {
protected:
    // `dataFolder`, under the test home, is the loaded server's KIV_DATA_DIR when given.
    explicit MessageAndSignalCommands(const std::optional<std::string>& dataFolder = std::nullopt)
        : server(home, LaunchdFakeServer::Launch::direct,
                 dataFolder ? Environment{{"KIV_DATA_DIR", (home.path() / *dataFolder).string()}} : Environment{}) {}

    // The helper checks health first, so without this rule a command would stop before reaching
    // its own route.
    void SetUp() override {
        server.control().script(json::array({kMessageServerHealthy}));
    }

    // Builds a helper on the same environment the command will run with, so the token lands in the
    // file that command reads. The directories are created first because the home starts out
    // fresh.
    void writeToken() const {
        KivControlHelper helper(server.helperEnvironment());
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL(), kMessageToken);
    }

    // Scripting adds to the rules already there: the health rule from `SetUp` stays, and a later
    // answer for the same path takes the place of the earlier one.
    void answer(const std::string& path, const json& fields) const {
        json rule = fields;
        rule["path"] = path;
        server.control().script(json::array({rule}));
    }

    json run(const Arguments& args) const { return runHelperForReply(args, server.helperEnvironment()); }

    // Health checks are left out, so an empty list means that no route of the command itself was
    // asked, even if the server's health was.
    std::vector<std::string> pathsAsked() const {
        std::vector<std::string> paths;
        for (const auto& request : server.control().requests()) {
            const std::string path = request.at("path");
            if (path != "/api/health") paths.push_back(path);
        }
        return paths;
    }

    // `home` must be declared before `server`: members are initialised in this order, and the
    // server's constructor uses the home for its files and its data folder. Destruction runs the
    // other way, so the home outlives the server.
    TempHome home;
    LaunchdFakeServer server;
};

TEST_F(MessageAndSignalCommands, RecentMessagesSendsTheTokenAndKeepsTheNewestThirty) {
    writeToken();
    json day = json::array();
    // Forty messages are ten more than the reply may hold, and `extra` is a field the reply should
    // not pass on.
    for (int number = 1; number <= 40; ++number) day.push_back({{"no", number}, {"text", "turn"}, {"extra", true}});
    answer("/api/sessions/today/all-messages", {{"json", {{"messages", day}, {"date", "2026-09-04"}}}});
    // A limit of "--30" is no plain number, yet the reply still holds thirty messages and the
    // command does not fail.
    const json reply = run({"recent-messages", "--limit", "--30"});
    EXPECT_EQ(reply["message"], "Recent glasses messages ready");
    EXPECT_EQ(reply["details"]["count"], 30);
    EXPECT_EQ(reply["details"]["state"], "ready");
    EXPECT_EQ(reply["details"]["date"], "2026-09-04");
    // The list starts with number 40, the last one the server sent. Text fields that are missing
    // become empty strings and a missing timestamp becomes null, while `extra` is gone.
    EXPECT_EQ(reply["details"]["messages"][0],
              (json{{"no", 40}, {"timestamp", nullptr}, {"query", ""}, {"text", "turn"}, {"sessionId", ""},
                    {"source", ""}}));
    const json requests = server.control().requests();
    EXPECT_EQ(requests.back()["headers"]["x-kiv-token"], kMessageToken);
}

// An attachment's label is cut to 120 characters only after its credentials are masked: the
// pairing token or a credential straddling the cut leaves no piece of itself in the label.
TEST_F(MessageAndSignalCommands, RecentMessagesMaskALabelBeforeItsCut) {
    writeToken();
    for (const StraddlingCredential& credential : straddlingCredentials(kMessageToken)) {
        // Counts the letters in front of the credential, followed by one blank. With 90 of them,
        // 91 characters come first and a cut at 120 would leave 29 characters of an unmasked
        // credential; with 108 it would leave 11. The four values move the cut through different
        // places of the credential.
        for (const std::size_t before : {90, 100, 104, 108}) {
            json attachment{{"id", "m_0123456789abcdef01234567"}, {"kind", "user_photo"}, {"mime", "image/jpeg"},
                            {"width", 640}, {"height", 480}, {"createdAt", "2026-08-03T12:00:00Z"},
                            {"label", std::string(before, 'w') + " " + credential.credential + " after"}};
            answer("/api/sessions/today/all-messages",
                   {{"json", {{"messages", json::array({{{"no", 1}, {"attachments", json::array({attachment})}}})}}}});
            const json reply = run({"recent-messages"});
            const json& label = reply["details"]["messages"][0]["attachments"][0]["label"];
            // Stops the test if the label is missing, because reading it as a string below would
            // throw; the dump shows what came instead.
            ASSERT_TRUE(label.is_string()) << credential.name << " " << before << ": " << reply.dump();
            EXPECT_EQ(label.get<std::string>().find(credential.piece), std::string::npos)
                << credential.name << " after " << before << ": " << label;
            // The text before the credential must survive, so a label that was emptied or dropped
            // altogether doesn't pass as masked.
            EXPECT_TRUE(label.get<std::string>().starts_with(std::string(before, 'w') + " ")) << label;
        }
    }
}

TEST_F(MessageAndSignalCommands, RecentMessagesTellsAStoppedServerFromARefusedToken) {
    // Separates three kinds of failure: no token or a refused one, a status that reports an error,
    // and a 200 whose body can't be used. In the last row the list holds numbers, not message
    // objects; they are skipped and the day counts as empty.
    const struct {
        const char* name;
        json messagesAnswer;
        bool token;
        const char* message;
    } cases[] = {
        {"no token: the route is never asked", {{"json", {{"messages", json::array()}}}}, false, "Unauthorized"},
        {"401", {{"status", 401}, {"json", json::object()}}, true, "Unauthorized"},
        {"403", {{"status", 403}, {"json", json::object()}}, true, "Unauthorized"},
        // A server that answered is running: what failed is told with its status.
        {"500", {{"status", 500}, {"json", json::object()}}, true,
         "The server could not list today's messages (HTTP 500)."},
        {"404", {{"status", 404}}, true, "The server could not list today's messages (HTTP 404)."},
        {"an array body", {{"json", json::array()}}, true, "The server's answer could not be read (HTTP 200)."},
        {"not JSON", {{"body", "<html>"}}, true, "The server's answer could not be read (HTTP 200)."},
        {"messages of another shape", {{"json", {{"messages", {1, 2}}}}}, true, "Empty today"},
    };
    for (const auto& testCase : cases) {
        // The reset clears the scripted rules, so the health rule has to be set again, and it
        // gives the row a fresh request log.
        server.control().reset();
        server.control().script(json::array({kMessageServerHealthy}));
        KivControlHelper helper(server.helperEnvironment());
        // Removes the token left by the row before. Removing a file that does not exist is no
        // error, so the first row passes too.
        std::filesystem::remove(helper.paths().envURL());
        if (testCase.token) writeToken();
        answer("/api/sessions/today/all-messages", testCase.messagesAnswer);
        const json reply = run({"recent-messages"});
        EXPECT_EQ(reply["message"], testCase.message) << testCase.name;
        // The route had a usable answer ready in this row, so "Unauthorized" can only come from
        // the helper's own check.
        if (!testCase.token) {
            EXPECT_TRUE(pathsAsked().empty()) << testCase.name;
        }
    }
    // Runs on the answer and token of the last row: an empty day still has all four fields, with a
    // null date.
    const json empty = run({"recent-messages"});
    EXPECT_EQ(empty["details"], (json{{"state", "empty"}, {"messages", json::array()}, {"count", 0}, {"date", nullptr}}));
    // After the reset only a failing health rule is scripted. A 503 there means "Server stopped",
    // while the 500 on the messages route above did not.
    server.control().reset();
    answer("/api/health", {{"status", 503}});
    EXPECT_EQ(run({"recent-messages"})["message"], "Server stopped");
}

TEST_F(MessageAndSignalCommands, TheEraResetThroughTheServerCountsWhatItArchived) {
    writeToken();
    // The message depends on the count: 3 is plural, 1 is singular, and 0 gets a sentence about
    // older cards. A missing `previousEra` becomes null, and an `era` that is not text, such as
    // the number 5, becomes an empty string. `via` is added by the helper.
    const struct {
        json body;
        json details;
        std::string message;
    } cases[] = {
        {{{"era", "era-2"}, {"previousEra", "era-1"}, {"archived", 3}},
         {{"era", "era-2"}, {"previousEra", "era-1"}, {"archived", 3}, {"via", "api"}},
         "3 live sessions archived. Next message is #1. History stays in ARCHIVE / Message History."},
        {{{"era", "era-2"}, {"archived", 1}},
         {{"era", "era-2"}, {"previousEra", nullptr}, {"archived", 1}, {"via", "api"}},
         "1 live session archived. Next message is #1. History stays in ARCHIVE / Message History."},
        {{{"archived", 0}, {"era", 5}},
         {{"era", ""}, {"previousEra", nullptr}, {"archived", 0}, {"via", "api"}},
         "Next message is #1. Older cards keep their numbers. History stays in ARCHIVE / Message History."},
    };
    for (const auto& testCase : cases) {
        answer("/api/message-era/reset", {{"method", "POST"}, {"json", testCase.body}});
        const json reply = run({"reset-message-era"});
        EXPECT_EQ(reply["message"], testCase.message);
        EXPECT_EQ(reply["details"], testCase.details);
    }
    const json requests = server.control().requests();
    // Compared as text, so the body has to be exactly this object, without spaces or further
    // fields.
    EXPECT_EQ(requests.back()["body"], R"({"confirm":true})");
    EXPECT_EQ(requests.back()["headers"]["x-kiv-token"], kMessageToken);
}

TEST_F(MessageAndSignalCommands, AFailedSnapshotLeavesTheEraFileUnwritten) {
    writeToken();
    // A 409 or 503 shows that the server knows the route but could not do the reset. The helper
    // then reports the failure and does not try the file on disk.
    answer("/api/message-era/reset", {{"status", 409}, {"json", {{"error", "A reset is already running."}}}});
    EXPECT_EQ(run({"reset-message-era"})["message"], "A reset is already running.");
    answer("/api/message-era/reset", {{"status", 503}, {"body", ""}});
    EXPECT_EQ(run({"reset-message-era"})["message"], "Reset failed");
    // A 404 means that the route is missing, so the helper turns to the file, but it asks the
    // server to archive today's messages first. That archive fails here, and writing the era
    // anyway would restart the count without a snapshot.
    answer("/api/message-era/reset", {{"status", 404}, {"json", json::object()}});
    answer("/api/archive/now", {{"status", 500}, {"json", json::object()}});
    EXPECT_EQ(run({"reset-message-era"})["message"],
              "Could not snapshot today's messages before resetting, so the count was left alone.");
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".kiv-glasses" / "data" / "message-era.json"));
    // The archive request was the last one sent, so nothing was tried after it failed.
    EXPECT_EQ(pathsAsked().back(), "/api/archive/now");
}

TEST_F(MessageAndSignalCommands, WithoutATokenTheResetSendsNothing) {
    EXPECT_EQ(run({"reset-message-era"})["message"], "No pairing token is configured.");
    // The refusal comes from the helper: neither the reset nor the archive route was asked.
    EXPECT_TRUE(pathsAsked().empty());
}

// The loaded server names a data folder that does not exist yet.
class MessageEraFromDisk : public MessageAndSignalCommands {
protected:
    // Two levels, neither of which exists yet, so the helper has to create the folder and its
    // parent.
    MessageEraFromDisk() : MessageAndSignalCommands("server/data") {}
};

TEST_F(MessageEraFromDisk, AServerWithoutTheResetRouteGetsTheEraFileWrittenPrivately) {
    writeToken();
    // A 405 is treated like the 404 above: the server lacks the reset, and the file is written
    // once the archive has succeeded.
    answer("/api/message-era/reset", {{"status", 405}, {"body", ""}});
    answer("/api/archive/now", {{"method", "POST"}, {"json", {{"ok", true}}}});
    const json reply = run({"reset-message-era"});
    // Must hold before going on, since the rest reads the file that only a successful reset
    // writes.
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    EXPECT_EQ(reply["details"]["via"], "disk");
    const std::filesystem::path folder = home.path() / "server" / "data";
    const std::filesystem::path file = folder / "message-era.json";
    std::ifstream stream(file);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    const json record = json::parse(bytes.str());
    EXPECT_EQ(record["era"], reply["details"]["era"]);
    // The start time is taken from the file and the record built again from it, so the exact text
    // can be compared without knowing when the helper ran.
    const auto startedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(record["startedAt"].get<std::int64_t>()));
    EXPECT_EQ(bytes.str(), json_text::pretty(messageEraRecord(startedAt)));
    // The file is open to its owner only, and so are both folders the helper had to create, not
    // just the innermost one.
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder.parent_path()), 0700);
    // The order matters: the snapshot is requested only after the reset route proved to be
    // missing, and nothing else is sent.
    EXPECT_EQ(pathsAsked(), (std::vector<std::string>{"/api/message-era/reset", "/api/archive/now"}));
}

TEST(MessageEraRecord, SpellsTheUTCInstant) {
    using namespace std::chrono;
    // The era name stops at whole seconds, so 14:30:05.789 gives 143005, while `startedAt` keeps
    // the milliseconds and ends in 789.
    const auto instant = sys_days{year{2026} / 9 / 15} + hours{14} + minutes{30} + seconds{5} + milliseconds{789};
    EXPECT_EQ(messageEraRecord(instant), (json{{"era", "era-20260915143005"}, {"startedAt", 1789482605789}, {"v", 1}}));
    // Fixes the text of the file: two spaces of indent, a blank on both sides of the colon and no
    // newline at the end.
    EXPECT_EQ(json_text::pretty(messageEraRecord(instant)),
              "{\n  \"era\" : \"era-20260915143005\",\n  \"startedAt\" : 1789482605789,\n  \"v\" : 1\n}");
}

TEST_F(MessageAndSignalCommands, ActivitySignalsAsksTheNineRoutesInOrderAndReadsAnArrayAsItems) {
    writeToken();
    answer("/api/context/status", {{"json", {{"learning", {{"needsYou", 4}}}}}});
    answer("/api/memory?limit=50", {{"json", json::array({{{"created_at", "2026-09-04T00:00:00Z"}}})}});
    answer("/api/tasks", {{"json", json::array({{{"id", "t1"}, {"section", "inbox"}, {"due", true}}})}});
    // The body holds a fence, but with a 401 it must not be counted; the sessions mark below stays
    // null.
    answer("/api/agent-sessions/fences", {{"status", 401}, {"json", {{"fences", {1}}}}});
    const json reply = run({"activity-signals"});
    EXPECT_EQ(reply["message"], "Activity signals");
    // Taken from the command's own table, so the test follows a change of routes while still
    // checking that they are asked in the table's order.
    const std::vector<std::string> expectedRoutes(std::begin(activitySignalRoutes), std::end(activitySignalRoutes));
    EXPECT_EQ(pathsAsked(), expectedRoutes);
    // This number comes from the status route's `learning` object, while `newest` beside it comes
    // from the memory route.
    EXPECT_EQ(reply["details"]["memories"]["needsYou"], 4);
    EXPECT_EQ(reply["details"]["memories"]["newest"], "2026-09-04T00:00:00Z") << "an array body reads as its items";
    EXPECT_EQ(reply["details"]["tasks"]["inboxIDs"], json::array()) << "{items} holds no tasks array";
    // Zero and null differ: the tasks route answered but held nothing that counts, whereas the
    // sessions value could not be read at all.
    EXPECT_EQ(reply["details"]["tasks"]["needsYou"], 0);
    EXPECT_EQ(reply["details"]["sessions"]["needsYou"], nullptr);
    EXPECT_EQ(reply["details"].size(), 8u);
}

TEST_F(MessageAndSignalCommands, ActivitySignalsFailsOnlyAtTheGate) {
    // No token has been written yet, so the command fails without asking a single route, although
    // the server is healthy.
    EXPECT_EQ(run({"activity-signals"})["message"], "Unauthorized");
    EXPECT_TRUE(pathsAsked().empty());
    server.control().reset();
    answer("/api/health", {{"status", 503}});
    // With the token in place, the failing health answer is the only reason left for the refusal.
    writeToken();
    EXPECT_EQ(run({"activity-signals"})["message"], "Server stopped");
    EXPECT_TRUE(pathsAsked().empty());
}

TEST_F(MessageAndSignalCommands, ActivitySignalsStopsAskingWhenItsWindowIsSpent) {
    // The helper takes a fifth of its 20-second window, with a route's 12 seconds cut alike: the
    // first read outlasts its route time, the hung third one is cut off when the window is spent.
    const ShortWindows windows{20};
    writeToken();
    answer("/api/context/status", {{"json", {{"learning", {{"needsYou", 1}}}}}});
    // 13 is just over the 12 seconds a route may take, so the answer comes too late and its mark
    // stays null. At a fifth of the time that is 2.6 seconds against 2.4.
    answer("/api/sessions/today/all-messages",
           {{"delayMs", windows.milliseconds(13)}, {"json", {{"messages", json::array()}}}});
    answer("/api/meeting/orphans", {{"hang", true}});
    // Started directly and not through `run`, because the test also needs the time the program
    // took.
    const ProgramRun program = runHelper({"activity-signals"}, windows.applied(server.helperEnvironment()));
    const json reply = json::parse(program.standardOutput);
    EXPECT_TRUE(reply["ok"]);
    // The window is 4 real seconds here, with 2 unscaled seconds on top for starting and ending
    // the program. The lower bound shows that the helper used its window and did not give up
    // early.
    EXPECT_LT(program.seconds, windows.seconds(20) + 2.0);
    EXPECT_GT(program.seconds, windows.seconds(19));
    // Three of the nine routes. The status route was scripted with a count of 1 but is never
    // reached, so nothing of it may appear in the reply.
    EXPECT_EQ(pathsAsked(), (std::vector<std::string>{"/api/sessions/today/all-messages", "/api/voice/ext-audio",
                                                      "/api/meeting/orphans"}));
    // The marks are still present, holding null: a spent window gives a partial reply that
    // succeeds, not an error.
    for (const char* mark : {"meetings", "memories", "threads"}) {
        EXPECT_EQ(reply["details"][mark]["newest"], nullptr) << mark;
    }
    EXPECT_EQ(reply["details"]["messages"]["newest"], nullptr);
    EXPECT_EQ(reply["details"]["sessions"]["needsYou"], nullptr);
    EXPECT_EQ(reply["details"]["tasks"]["needsYou"], nullptr);
}

}  // namespace
