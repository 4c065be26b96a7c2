// The chat subcommands as the real helper runs them against the managed fake server: the route,
// method, token and body each one sends, the prompt taken from standard input only, a few rows of
// each reply table against scripted answers, refusals that never reach the server, a turn poll
// that gets no answer, and a fork whose child is found in the generated home.

#include <gtest/gtest.h>

#include "helper/sessions/claude_transcript_records.h"
#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "support/servers/launchd_fake_server.h"
#include "support/run_program.h"
#include "support/short_windows.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

using nlohmann::json;

// SetUp stores this token for the helper, and the tests then look for it in the x-kiv-token header
// of the requests the server recorded.
constexpr const char* kChatToken = "chat-pairing-token-0123456789abcdef";
// Written in lower case because the expected routes are built from it. Some tests pass the same id
// in capitals to show that the helper normalises it before forming the path.
const std::string kChatThread = "0c6f8a2e-5b1d-4c3e-9f7a-2d8e4b6c1a90";
const std::string kChatThreadPath = "/api/agent-sessions/claude/" + kChatThread;
// This text is also what run() searches for in the helper's error output, so it should stay
// distinctive enough not to turn up there by chance.
const std::string kChatPrompt = "Rename the parser and run the tests";

// One row of a reply table: what the server answers and what the helper must print for it. An
// answer without a status goes out as 200, as the "(200)" message and the http value of 200 in the
// tables show.
struct ScriptedChatReply {
    json answer;  // the rule's answer fields
    bool ok;
    std::string message;
    json details;  // checked whole when not null
};

// Each test gets its own home and fake server, so recorded requests never carry over from one test
// to another. Within a test they accumulate, which is why tests read entry 0 for the first request
// to a path.
class SessionChatCommands : public ::testing::Test {
protected:
    // The home has to be declared before the server, because members are constructed in
    // declaration order and the server's initializer takes the home.
    TempHome home;
    LaunchdFakeServer server{home};

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment());
        helper.ensureDirectories();
        // The directories are created first so that the token file has somewhere to go. The path
        // comes from a KivControlHelper built on the same environment that run() later hands to
        // the helper process.
        writePrivatePairingToken(helper.paths().envURL(), kChatToken);
        // The helper probes health before its chat request, so a good answer is scripted for every
        // test. Without it, commands could stop at the probe and never reach the route under test.
        server.control().script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    // Runs the helper as a process and parses its single JSON reply. The exit status must agree
    // with the reply on every call: 0 when ok is true, 1 otherwise. Tests using this method
    // therefore needn't check it themselves.
    json run(const Arguments& args, const std::optional<std::string>& input = std::nullopt) const {
        const ProgramRun run = runHelper(args, server.helperEnvironment(), input);
        const json reply = json::parse(run.standardOutput);
        EXPECT_EQ(run.exitStatus, reply["ok"] == true ? 0 : 1) << run.standardOutput;
        // Checked on every run that feeds standard input, including refused ones, since error
        // paths are where a prompt is most easily echoed.
        if (input) {
            EXPECT_EQ(run.standardError.find(kChatPrompt), std::string::npos) << "the prompt reached a log";
        }
        return reply;
    }

    // Walks a reply table in order: script one answer, run the same command, compare the reply.
    // The rows give only the answer fields, and this method adds the path. Failures print the
    // answer, which identifies the row.
    void expectChatRows(const Arguments& args, const std::string& path, const std::vector<ScriptedChatReply>& rows,
                        const std::optional<std::string>& input = std::nullopt) const {
        for (const ScriptedChatReply& row : rows) {
            json rule = row.answer;
            rule["path"] = path;
            // Limited to one use, so that a row's answer is spent by its own request and can't
            // also serve the next row, which has the same path.
            rule["times"] = 1;
            server.control().script(json::array({rule}));
            const json reply = run(args, input);
            EXPECT_EQ(reply["ok"], row.ok) << row.answer.dump();
            EXPECT_EQ(reply["message"], row.message) << row.answer.dump();
            // Null means the row checks only ok and the message. An expected empty details object
            // has to be written as json::object(), which is compared.
            if (!row.details.is_null()) {
                EXPECT_EQ(reply["details"], row.details) << row.answer.dump();
            }
        }
    }

    json requestsTo(const std::string& path) const { return server.control().requestsTo(path); }
};

TEST_F(SessionChatCommands, AttachabilityAndAttachAskTheThreadsRoutes) {
    // The provider has spaces and capitals and the thread id is in capitals, yet the requests are
    // expected on the trimmed, lower-case route.
    const Arguments ids{"--provider", " CLAUDE ", "--thread-id", "0C6F8A2E-5B1D-4C3E-9F7A-2D8E4B6C1A90"};
    Arguments attachability{"session-chat-attachability"};
    attachability.insert(attachability.end(), ids.begin(), ids.end());
    // A bare 404 is a successful answer, meaning that this server lacks the route, so the command
    // still exits with 0. A 200 whose body isn't JSON is a failure, as is a 401.
    expectChatRows(attachability, kChatThreadPath + "/attachability",
                   {
                       {{{"json", {{"attachable", true}, {"ownerCount", 1}}}}, true, "Attachability ready",
                        {{"state", "verdict"}, {"attachable", true}, {"reason", ""}, {"reasonCopy", ""}, {"ownerCount", 1}}},
                       {{{"status", 404}}, true, "Continue is not available on this server", {{"state", "route_absent"}}},
                       {{{"body", "<html>"}}, false, "Attachability check failed (200)", json::object()},
                       {{{"status", 401}}, false, "Unauthorized", json::object()},
                   });
    const json asked = requestsTo(kChatThreadPath + "/attachability");
    // Stops the test before entry 0 is read, since indexing a constant empty JSON array is
    // undefined behaviour.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["method"], "GET");
    EXPECT_EQ(asked[0]["headers"]["x-kiv-token"], kChatToken);

    Arguments attach{"session-chat-attach"};
    attach.insert(attach.end(), ids.begin(), ids.end());
    // The body decides what a status means. A 409 with a JSON reason is a refusal and ok stays
    // true, while a 409 with plain text counts as a stopped server. On success expiresAt is lifted
    // out of the nested binding object to sit beside the other fields.
    expectChatRows(attach, kChatThreadPath + "/attach",
                   {
                       {{{"status", 201},
                         {"json", {{"attached", true}, {"bindingId", "bind-1"}, {"epoch", 3}, {"boundTo", "pty:1"},
                                   {"revision", "r1"}, {"binding", {{"expiresAt", 1787000000000}}}}}},
                        true, "Attached",
                        {{"state", "attached"}, {"bindingId", "bind-1"}, {"epoch", 3}, {"boundTo", "pty:1"},
                         {"revision", "r1"}, {"expiresAt", 1787000000000.0}}},
                       {{{"status", 409}, {"json", {{"reason", "owned_elsewhere"}}}}, true, "Attach refused",
                        {{"state", "refused"}, {"reason", "owned_elsewhere"}, {"reasonCopy", ""}}},
                       {{{"status", 404}, {"json", {{"reason", "x"}}}}, true, "Continue agent threads is off",
                        {{"state", "disabled"}}},
                       {{{"status", 409}, {"body", "busy"}}, false, "Server stopped", json::object()},
                       {{{"status", 403}}, false, "Unauthorized", json::object()},
                   });
    const json bound = requestsTo(kChatThreadPath + "/attach");
    ASSERT_FALSE(bound.empty());
    EXPECT_EQ(bound[0]["method"], "POST");
    // The body arrives as text in the recorded request, so it is parsed before comparing and the
    // order of its keys doesn't matter.
    EXPECT_EQ(json::parse(bound[0]["body"].get<std::string>()), (json{{"kivSessionId", "kiv-control:panel"}}));
    EXPECT_EQ(bound[0]["headers"]["content-type"], "application/json");
}

TEST_F(SessionChatCommands, SendPostsTheTrimmedPromptFromStandardInputUnderTheBinding) {
    // These values sit at the edge of what is accepted: a negative epoch, an empty --bound-to and
    // a revision containing a space. The binding and client turn ids keep their capitals in the
    // route and body, unlike thread ids.
    const Arguments send{"session-chat-send", "--provider", "claude", "--thread-id", kChatThread,
                         "--binding-id", "Bind-7", "--epoch", "-1", "--bound-to", "", "--client-turn-id",
                         "TURN-ABCDEFGH", "--acknowledged-revision", "rev 2"};
    const std::string path = "/api/agent-sessions/bindings/Bind-7/turns";
    // Two 404s differ only in body: plain text means the feature is off, a JSON reason means this
    // turn was refused. A 202 is a newly queued turn, while a 200 with a completed outcome reports
    // one the server had already recorded.
    expectChatRows(send, path,
                   {
                       {{{"status", 202}, {"json", json::object()}}, true, "Sent",
                        {{"state", "queued"}, {"clientTurnId", "TURN-ABCDEFGH"}}},
                       {{{"json", {{"outcome", "completed"}, {"via", "live_session"}}}}, true, "Already recorded",
                        {{"state", "completed"}, {"reason", ""}, {"reasonCopy", ""}, {"via", "live_session"}}},
                       {{{"status", 404}, {"body", "Not Found"}}, true, "Continue agent threads is off",
                        {{"state", "disabled"}}},
                       {{{"status", 404}, {"json", {{"reason", "binding_expired"}}}}, true, "Turn refused", nullptr},
                       {{{"status", 500}, {"body", "<html>oops</html>"}}, false, "Server stopped", json::object()},
                       {{{"status", 403}}, false, "Unauthorized", json::object()},
                   },
                   "\n\n  " + kChatPrompt + "  \n");
    const json sent = requestsTo(path);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["method"], "POST");
    EXPECT_EQ(sent[0]["headers"]["x-kiv-token"], kChatToken);
    // The target key prefixes each part with its length: "claude" has 6 characters and the thread
    // id 36, giving "6:claude:36:" and then the id. The prompt has lost its surrounding blank
    // lines and spaces, and the empty --bound-to adds no field.
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()),
              (json{{"prompt", kChatPrompt},
                    {"epoch", -1},
                    {"targetKey", "6:claude:36:" + kChatThread},
                    {"clientTurnId", "TURN-ABCDEFGH"},
                    {"acknowledgedRevision", "rev 2"}}));
}

TEST_F(SessionChatCommands, RefusalsOfTheCommandLineOrPromptNeverReachTheServer) {
    // A command line that passes every check, with ids at the shortest accepted length seen here:
    // two characters for the binding and eight for the client turn. Each case spoils one thing, so
    // its message can be traced to one check.
    const Arguments good{"session-chat-send", "--provider", "claude", "--thread-id", kChatThread, "--binding-id",
                         "ab", "--epoch", "3", "--client-turn-id", "abcdefgh"};
    // Copies the good arguments and replaces the value after the flag. The flag must already be in
    // the good line with a value behind it, because the position found is used unchecked.
    const auto with = [&](const std::string& flag, const std::string& value) {
        Arguments args = good;
        const auto found = std::find(args.begin(), args.end(), flag);
        *(found + 1) = value;
        return args;
    };
    const std::string tooLong = "That message is too long for one turn (32,000 characters max)";
    // Each entry holds arguments, input and expected message. The limits are tested one step
    // outside: 32001 characters against 32,000, a one-character binding id, a seven-character turn
    // id. An epoch isn't trimmed, so " 3" is refused just like "3a". The input of 5 MiB must get
    // the ordinary length message too.
    const std::vector<std::tuple<Arguments, std::string, std::string>> cases{
        {good, " \n\t\n", "The message is empty"},
        {good, std::string(32001, 'x'), tooLong},
        {good, std::string(5 * 1024 * 1024, 'x'), tooLong},
        {with("--epoch", " 3"), kChatPrompt, "--epoch is required"},
        {with("--epoch", "3a"), kChatPrompt, "--epoch is required"},
        {with("--binding-id", "a"), kChatPrompt, "--binding-id is not a shape Kiv recognizes"},
        {with("--client-turn-id", "abcdefg"), kChatPrompt, "--client-turn-id is not a shape Kiv recognizes"},
        {with("--provider", "ollama"), kChatPrompt, "Continue is not available for ollama sessions."},
        {with("--thread-id", kChatThread.substr(0, 8)), kChatPrompt, "That session id is not something KIV can continue."},
        {{"session-chat-queue", "--provider", "claude", "--thread-id", kChatThread, "--client-turn-id", "-abcdefgh"},
         kChatPrompt, "--client-turn-id is not a shape Kiv recognizes"},
        {{"session-chat-fork", "--provider", "codex", "--thread-id", kChatThread}, "", "The message is empty"},
        {{"session-chat-turn", "--binding-id", "ab"}, "", "--client-turn-id is required"},
        {{"session-chat-reply", "--provider", "ollama", "--session-id", kChatThread}, "",
         "--provider and --session-id are required"},
        {{"session-chat-reply", "--provider", "claude", "--session-id", "aaaaaaaa"}, "",
         "--provider and --session-id are required"},
    };
    // Counts requests to all routes, not only chat ones, so that any contact with the server
    // during the loop shows up in the comparison after it.
    const std::size_t before = server.control().requests().size();
    for (const auto& [args, input, message] : cases) {
        const json reply = run(args, input);
        EXPECT_EQ(reply["ok"], false) << message;
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], json::object());
    }
    // Not even the health probe ran.
    EXPECT_EQ(server.control().requests().size(), before);
}

TEST_F(SessionChatCommands, QueueParksTheMessageInTheThreadsOwnQueue) {
    const Arguments queue{"session-chat-queue", "--provider", "claude", "--thread-id", kChatThread,
                          "--client-turn-id", "Queue-0001"};
    const std::string path = kChatThreadPath + "/queued-turns";
    // A 409 with the hint "send_now" isn't a refusal but the news that the thread is free and
    // needs no queue. A 423 with the reason "unsupported_provider" yields queueable false, and a
    // bare 404 means the route is absent. A 503 fails even though its body is valid JSON.
    expectChatRows(queue, path,
                   {
                       {{{"status", 202}, {"json", {{"position", 2}, {"waitingOn", "turn-7"}}}}, true, "Queued",
                        {{"state", "parked"}, {"clientTurnId", "Queue-0001"}, {"position", 2}, {"waitingOn", "turn-7"}}},
                       {{{"status", 409}, {"json", {{"hint", "send_now"}}}}, true, "Thread is free", {{"state", "thread_free"}}},
                       {{{"status", 423}, {"json", {{"reason", "unsupported_provider"}}}}, true, "Queue refused",
                        {{"state", "refused"}, {"reason", "unsupported_provider"}, {"queueable", false}}},
                       {{{"status", 404}}, true, "Queue not available", {{"state", "route_absent"}}},
                       {{{"status", 503}, {"json", json::object()}}, false, "Server stopped", json::object()},
                       {{{"status", 401}}, false, "Unauthorized", json::object()},
                   },
                   kChatPrompt + "\n");
    const json parked = requestsTo(path);
    ASSERT_FALSE(parked.empty());
    EXPECT_EQ(parked[0]["method"], "POST");
    // Unlike a send, a queued message goes to the thread and not to a binding, so the body carries
    // no epoch or target key but does name the panel's session.
    EXPECT_EQ(json::parse(parked[0]["body"].get<std::string>()),
              (json{{"prompt", kChatPrompt}, {"clientTurnId", "Queue-0001"}, {"kivSessionId", "kiv-control:panel"}}));
}

TEST_F(SessionChatCommands, QueuedListsAndCancelWithdrawsByClientTurnId) {
    const Arguments queued{"session-chat-queued", "--provider", "claude", "--thread-id", kChatThread};
    const std::string path = kChatThreadPath + "/queued-turns";
    // Deliberately has no status, times or attempts, so that the listing must fill them in:
    // "waiting" for the status, zero for the numbers and an empty reason.
    const json turn{{"clientTurnId", "Queue-0001"}, {"position", 0}, {"preview", "Rename"}};
    // The server lists two turns but the reply says "1 queued", because an entry without a
    // clientTurnId is dropped. The 500 row carries a usable list and still fails, so the status is
    // judged before the body. An absent route still yields an empty turns array.
    expectChatRows(queued, path,
                   {
                       {{{"json", {{"turns", {turn, {{"status", "waiting"}}}}}}}, true, "1 queued",
                        {{"state", "listed"},
                         {"turns", {{{"clientTurnId", "Queue-0001"}, {"status", "waiting"}, {"position", 0},
                                     {"queuedAt", 0.0}, {"attempts", 0}, {"preview", "Rename"}, {"reason", ""},
                                     {"settledAt", 0.0}}}}}},
                       {{{"status", 404}}, true, "Queue not available", {{"state", "route_absent"}, {"turns", json::array()}}},
                       {{{"status", 500}, {"json", {{"turns", {turn}}}}}, false, "Server stopped", json::object()},
                       {{{"status", 403}}, false, "Unauthorized", json::object()},
                   });
    EXPECT_EQ(requestsTo(path)[0]["method"], "GET");

    const Arguments cancel{"session-chat-queue-cancel", "--provider", "claude", "--thread-id", kChatThread,
                           "--client-turn-id", "Queue-0001"};
    // Any 200 counts as cancelled, even with a body that isn't JSON. The turn may also be past
    // withdrawing (409 with "delivering"), unknown, or on a server without the route. These give
    // "Not cancelled" with ok still true, and the state tells them apart.
    expectChatRows(cancel, path + "/Queue-0001",
                   {
                       {{{"body", "gone"}}, true, "Cancelled",
                        {{"state", "cancelled"}, {"clientTurnId", "Queue-0001"}, {"status", ""}}},
                       {{{"status", 409}, {"json", {{"status", "delivering"}}}}, true, "Not cancelled",
                        {{"state", "already_delivering"}, {"clientTurnId", "Queue-0001"}, {"status", "delivering"}}},
                       {{{"status", 404}, {"json", {{"error", "unknown_turn"}}}}, true, "Not cancelled", nullptr},
                       {{{"status", 404}, {"body", "Not Found"}}, true, "Not cancelled",
                        {{"state", "route_absent"}, {"clientTurnId", "Queue-0001"}, {"status", ""}}},
                       {{{"status", 500}}, false, "Server stopped", json::object()},
                   });
    // The same base path as the listing, with the client turn id appended and DELETE as the
    // method.
    EXPECT_EQ(requestsTo(path + "/Queue-0001")[0]["method"], "DELETE");
}

TEST_F(SessionChatCommands, TurnPollsAndTheLatestReply) {
    // The spaces around the binding id are trimmed before it goes into the route, while its
    // capitals are kept.
    const Arguments turn{"session-chat-turn", "--binding-id", " Bind-7 ", "--client-turn-id", "TURN-ABCDEFGH"};
    const std::string path = "/api/agent-sessions/bindings/Bind-7/turns/TURN-ABCDEFGH";
    // A poll reports anything short of a recorded outcome as pending, even a 500 with an HTML
    // body, where the other commands in these tables mostly fail. The http field keeps the actual
    // status, and a 403 still ends the poll as a failure.
    expectChatRows(turn, path,
                   {
                       {{{"json", {{"outcome", "completed"}, {"reason", "delivered"}, {"reasonCopy", "Done."}}}}, true,
                        "Turn completed",
                        {{"state", "completed"}, {"reason", "delivered"}, {"reasonCopy", "Done."}, {"http", 200}}},
                       {{{"status", 404}, {"json", {{"error", "unknown_turn"}}}}, true, "Still working",
                        {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 404}}},
                       {{{"status", 500}, {"body", "<html>"}}, true, "Still working",
                        {{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 500}}},
                       {{{"status", 403}}, false, "Unauthorized", json::object()},
                   });
    EXPECT_EQ(requestsTo(path)[0]["method"], "GET");

    const Arguments reply{"session-chat-reply", "--provider", "Claude", "--session-id",
                          "0C6F8A2E-5B1D-4C3E-9F7A-2D8E4B6C1A90"};
    // The reply is read from the thread's own path, with nothing appended. A 404 and a
    // latest_reply that isn't text, such as the number 7, both mean that there is no reply yet,
    // not an error.
    expectChatRows(reply, kChatThreadPath,
                   {
                       {{{"json", {{"latest_reply", "All done."}}}}, true, "Reply ready",
                        {{"state", "reply"}, {"reply", "All done."}}},
                       {{{"status", 404}}, true, "No reply on record yet", {{"state", "empty"}, {"reply", ""}}},
                       {{{"json", {{"latest_reply", 7}}}}, true, "No reply on record yet", nullptr},
                       {{{"status", 401}}, false, "Unauthorized", json::object()},
                   });
}

TEST_F(SessionChatCommands, ATurnPollThatGetsNoAnswerIsStillPendingWithNoStatus) {
    // The server takes this request and never answers, so the helper's own time limit has to end
    // the poll.
    server.control().script(json::array({{{"path", "/api/agent-sessions/bindings/ab/turns/abcdefgh"}, {"hang", true}}}));
    // The helper waits a tenth of its 15 seconds for an answer that never comes.
    const ShortWindows windows{10};
    // Calls runHelper directly because run() neither accepts a changed environment nor returns the
    // elapsed time, and this test needs both.
    const ProgramRun program = runHelper({"session-chat-turn", "--binding-id", "ab", "--client-turn-id", "abcdefgh"},
                                         windows.applied(server.helperEnvironment()));
    const json reply = json::parse(program.standardOutput);
    EXPECT_EQ(program.exitStatus, 0);
    EXPECT_GT(program.seconds, windows.seconds(15)) << "the poll waited its whole time";
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"], "Still working");
    // An http value of 0 marks a poll that got no answer, setting it apart from the pending
    // replies above that carry 404 or 500.
    EXPECT_EQ(reply["details"], (json{{"state", "pending"}, {"reason", ""}, {"reasonCopy", ""}, {"http", 0}}));
}

TEST_F(SessionChatCommands, AForkFindsItsChildInTheAccountsHome) {
    // TempHome points HOME at the test home, where the agents' files are generated.
    const std::string child = fixtureUUID('f', 2);
    // Parent and child lie in the same project folder with the same date, so neither place nor
    // recency can single out the child. Only the reference can.
    writeDated(home.path() / ".claude/projects/-Users-x-work-acme" / (fixtureUUID('f', 1) + ".jsonl"),
               jsonLines({claude_records::title("Parent")}), kFixtureNow);
    writeDated(home.path() / ".claude/projects/-Users-x-work-acme" / (child + ".jsonl"),
               jsonLines({claude_records::title("Rename the parser")}), kFixtureNow);
    // Computed from the provider and the child's id. The server returns just this reference, and
    // the helper has to find the transcript whose own reference equals it.
    const std::string reference = sessionForkReference("claude", child);
    const Arguments fork{"session-chat-fork", "--provider", "claude", "--thread-id", kChatThread};
    const std::string path = kChatThreadPath + "/fork";
    server.control().script(json::array(
        {{{"path", path}, {"json", {{"forked", true}, {"forkRef", reference}, {"reasonCopy", "Copied."}}}}}));
    const json reply = run(fork, kChatPrompt);
    EXPECT_EQ(reply["message"], "Forked");
    EXPECT_EQ(reply["details"]["forkRef"], reference);
    EXPECT_EQ(reply["details"]["forkSession"]["id"], child);
    EXPECT_EQ(reply["details"]["forkSession"]["name"], "Rename the parser");
    EXPECT_EQ(reply["details"]["forkSession"]["state"], "recent");
    const json sent = requestsTo(path);
    // A fork creates a thread, so the prompt must be posted exactly once. This has to be checked
    // before the table below sends more forks to the same path.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()),
              (json{{"prompt", kChatPrompt}, {"kivSessionId", "kiv-control:panel"}}));

    // A reference that matches no transcript still reports "Forked", with forkSession null. A 500
    // with a JSON body is a refusal marked retryable here, whereas a 200 whose body isn't JSON is
    // reported as a stopped server.
    expectChatRows(fork, path,
                   {
                       {{{"json", {{"forked", true}, {"forkRef", std::string(32, '0')}}}}, true, "Forked",
                        {{"state", "forked"}, {"forkRef", std::string(32, '0')}, {"forkSession", nullptr},
                         {"reasonCopy", ""}, {"sourceIntegrity", ""}}},
                       {{{"status", 404}}, true, "Fork is not available on this server", {{"state", "route_absent"}}},
                       {{{"status", 404}, {"json", {{"reason", "unknown_thread"}}}}, true, "Fork refused", nullptr},
                       {{{"status", 500}, {"json", json::object()}}, true, "Fork refused",
                        {{"state", "refused"}, {"reason", ""}, {"reasonCopy", ""}, {"orphanPossible", false},
                         {"retryable", true}}},
                       {{{"body", "forked"}}, false, "Server stopped", json::object()},
                       {{{"status", 403}}, false, "Unauthorized", json::object()},
                   },
                   kChatPrompt);
}

// Nothing listens on the chosen port, so the connection itself fails. Even session-chat-turn then
// reports a failure and exits with 1, in contrast to the hanging server above, where the same poll
// stays pending.
TEST(StoppedServerChatCommands, EveryChatCommandSaysServerStopped) {
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const std::string thread = "0c6f8a2e-5b1d-4c3e-9f7a-2d8e4b6c1a90";
    const Arguments ids{"--provider", "claude", "--thread-id", thread};
    // Puts the shared provider and thread flags after the subcommand, then any extra ones. The
    // turn and reply commands take other flags and are written out in full below.
    const auto command = [&](Arguments args, const Arguments& more = {}) {
        args.insert(args.end(), ids.begin(), ids.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Each line has to pass the helper's own argument checks, otherwise the message would be about
    // the arguments and the server would never be tried.
    for (const Arguments& args : std::vector<Arguments>{
             command({"session-chat-attachability"}),
             command({"session-chat-attach"}),
             command({"session-chat-send"}, {"--binding-id", "ab", "--epoch", "1", "--client-turn-id", "abcdefgh"}),
             command({"session-chat-queue"}, {"--client-turn-id", "abcdefgh"}),
             command({"session-chat-queued"}),
             command({"session-chat-queue-cancel"}, {"--client-turn-id", "abcdefgh"}),
             {"session-chat-turn", "--binding-id", "ab", "--client-turn-id", "abcdefgh"},
             {"session-chat-reply", "--provider", "claude", "--session-id", thread},
             command({"session-chat-fork"}),
         }) {
        // Every command gets the same input because send, queue and fork need a prompt; with an
        // empty one a fork, for example, stops at "The message is empty" before it contacts the
        // server.
        const ProgramRun run = runHelper(args, environment, std::string("hello"));
        EXPECT_EQ(run.exitStatus, 1) << args[0];
        EXPECT_EQ(json::parse(run.standardOutput)["message"], "Server stopped") << args[0];
    }
}

}  // namespace
