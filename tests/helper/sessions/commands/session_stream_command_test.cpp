// "session-stream": its options and route, and the real helper against the fake server's scripted
// event streams: an event split inside a character relayed whole, a refused status, the done
// event, and a silent stream ended by its life.

#include <gtest/gtest.h>

#include <sstream>

#include "encoding/base64.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "sessions/commands/stream/session_stream_command.h"
#include "support/servers/fake_server.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

using nlohmann::json;

constexpr const char* kStreamToken = "stream-pairing-token-0123456789abcdef";
constexpr const char* kStreamSession = "5f2c9a1e-0b7d-4c3e-9a51-2d8e7f6a4b10";
const std::string kStreamRoute = std::string("/api/agent-sessions/claude/") + kStreamSession + "/stream";

std::string streamOptionError(const Arguments& args) {
    try {
        sessionStreamOptions(CommandArguments(args));
    } catch (const HelperError& error) {
        return error.what();
    }
    return "";
}

TEST(SessionStreamOptions, RefusalsInTheirOrder) {
    const std::string longest(128, 'a');
    const std::vector<std::pair<Arguments, std::string>> cases{
        {{}, "--session is required"},
        {{"--session", " \n"}, "--session is required"},
        {{"--session", "--provider", "codex"}, "--session is required"},
        {{"--session", "../x", "--provider", "gemini"}, "Unknown provider"},
        {{"--session", "abc", "--provider", ""}, "Unknown provider"},
        {{"--session", longest + "a"}, "Invalid session id"},
        {{"--session", "a/b"}, "Invalid session id"},
        {{"--session", "a b"}, "Invalid session id"},
        {{"--session", "caf\xC3\xA9"}, "Invalid session id"},
        {{"--session", ".."}, "Invalid session id"},
        {{"--session", "."}, "Invalid session id"},
        {{"--session", longest}, ""},
        {{"--session", " A.b_c-9 \n", "--provider", " Codex "}, ""},
        {{"--session", "..x"}, ""},
    };
    for (const auto& [args, error] : cases) EXPECT_EQ(streamOptionError(args), error) << json(args).dump();
}

TEST(SessionStreamOptions, RouteWithTheAcceptedQueryItems) {
    const auto path = [](const Arguments& extra) {
        Arguments args{"--session", " Ab-1 ", "--provider", " Codex "};
        args.insert(args.end(), extra.begin(), extra.end());
        return sessionStreamPath(sessionStreamOptions(CommandArguments(args)));
    };
    EXPECT_EQ(path({}), "/api/agent-sessions/codex/Ab-1/stream");
    EXPECT_EQ(path({"--after", "42.125", "--seed", "turn"}),
              "/api/agent-sessions/codex/Ab-1/stream?after=42.125&seed=turn");
    EXPECT_EQ(path({"--seed", "turn"}), "/api/agent-sessions/codex/Ab-1/stream?seed=turn");
    EXPECT_EQ(path({"--after", "1234567890123456.123456789012"}),
              "/api/agent-sessions/codex/Ab-1/stream?after=1234567890123456.123456789012");
    for (const char* ignored : {"12a", "12345678901234567", "1.1234567890123", "1.", ".5", " 12", "-1", "--seed"}) {
        EXPECT_EQ(path({"--after", ignored, "--seed", "Turn"}), "/api/agent-sessions/codex/Ab-1/stream") << ignored;
    }
}

TEST(SessionStreamOptions, MaxSecondsTakesOnlyAPositiveFiniteNumberAndCapsIt) {
    const std::vector<std::pair<std::optional<std::string>, double>> cases{
        {std::nullopt, 21600}, {"", 21600},     {"abc", 21600},      {"2.5", 2.5},       {"+7", 7},
        {"1e3", 1000},         {"0", 21600},    {"-0", 21600},       {"-5", 21600},      {"nan", 21600},
        {"inf", 21600},        {"1e400", 21600}, {"-infinity", 21600}, {"0x10", 21600},   {" 5", 21600},
        {"5s", 21600},         {"2592000", 2592000}, {"2592001", 2592000}, {"1e300", 2592000},
    };
    for (const auto& [text, seconds] : cases) {
        EXPECT_DOUBLE_EQ(sessionStreamMaxSeconds(text), seconds) << text.value_or("(none)");
    }
    EXPECT_DOUBLE_EQ(sessionStreamOptions(CommandArguments({"--session", "a", "--max-seconds", "--seed"})).maxSeconds,
                     21600);
}

std::vector<std::string> streamLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

json streamChunk(const std::string& bytes, int delayMs = 60) {
    return {{"base64", base64::encode(bytes)}, {"delayMs", delayMs}};
}

class SessionStreamCommand : public ::testing::Test {
protected:
    TempHome home;
    FakeServer server;
    Environment environment = server.helperEnvironment(home);

    void SetUp() override {
        KivControlHelper helper(environment);
        helper.ensureDirectories();
        writeFile(helper.paths().envURL(), std::string("KIV_API_TOKEN=") + kStreamToken + "\n");
        std::filesystem::permissions(helper.paths().envURL(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        server.script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    void scriptStream(json rule) const {
        rule["path"] = kStreamRoute;
        rule["headers"] = {{"Content-Type", "text/event-stream"}};
        server.script(json::array({rule}));
    }

    ProgramRun stream(const Arguments& extra) const {
        Arguments args{"session-stream", "--session", kStreamSession};
        args.insert(args.end(), extra.begin(), extra.end());
        return runHelper(args, environment);
    }
};

TEST_F(SessionStreamCommand, RelaysAnEventSplitInsideACharacterAndEndsClosedWhenTheServerCloses) {
    scriptStream({{"chunks",
                   {streamChunk("id: 1700.1\ndata: {\"text\":\"caf\xC3"), streamChunk("\xA9 \xF0\x9F"),
                    streamChunk("\x99\x82\",\"kind\":\"prose\",\"seq\":1}\n\n: keep-alive\n\ndata: {\"kind\":\"heart"),
                    streamChunk("beat\",\"seq\":2}\n\ndata: not an object\n\n")}}});
    const ProgramRun run = stream({"--after", "1700.0", "--seed", "turn"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(json::parse(run.standardOutput),
              json({{"ok", true},
                    {"message", "Stream ended"},
                    {"details", {{"reason", "closed"}, {"frames", 3}, {"status", 200}}}}));
    EXPECT_EQ(streamLines(run.standardError),
              (std::vector<std::string>{
                  "{\"id\":\"1700.1\",\"kind\":\"prose\",\"seq\":1,\"text\":\"caf\xC3\xA9 \xF0\x9F\x99\x82\"}",
                  R"({"kind":"heartbeat","seq":2})"}));

    const json requests = server.requests();
    const json& streamRequest = requests.back();
    EXPECT_EQ(streamRequest["path"], kStreamRoute + "?after=1700.0&seed=turn");
    EXPECT_EQ(streamRequest["headers"]["x-kiv-token"], kStreamToken);
    EXPECT_EQ(streamRequest["headers"]["accept"], "text/event-stream");
}

TEST_F(SessionStreamCommand, ARefusedStatusEndsTheStreamAsAnOrdinaryEnd) {
    server.script(json::array({{{"path", kStreamRoute}, {"status", 404}, {"json", {{"error", "not_found"}}}}}));
    const ProgramRun run = stream({});
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    EXPECT_EQ(json::parse(run.standardOutput)["details"],
              json({{"reason", "http_404"}, {"frames", 0}, {"status", 404}}));
    EXPECT_EQ(run.standardError, "");
}

TEST_F(SessionStreamCommand, TheDoneEventEndsTheStreamAtOnceThoughTheServerStaysOpen) {
    scriptStream({{"chunks", {streamChunk("data: {\"kind\":\"status\",\"state\":\"done\"}\n\n")}}, {"holdOpen", true}});
    const ProgramRun run = stream({"--provider", "claude"});
    EXPECT_EQ(json::parse(run.standardOutput)["details"], json({{"reason", "done"}, {"frames", 1}, {"status", 200}}));
    EXPECT_EQ(run.standardError, "{\"kind\":\"status\",\"state\":\"done\"}\n");
    EXPECT_LT(run.seconds, 5);
}

TEST_F(SessionStreamCommand, ASilentStreamEndsWithItsLife) {
    scriptStream({{"chunks", {streamChunk("data: {\"kind\":\"heartbeat\"}\n\n", 0)}}, {"holdOpen", true}});
    const ProgramRun run = stream({"--max-seconds", "1.5"});
    EXPECT_EQ(json::parse(run.standardOutput)["details"],
              json({{"reason", "max_seconds"}, {"frames", 1}, {"status", 200}}));
    EXPECT_GE(run.seconds, 1.5);
    EXPECT_LT(run.seconds, 5);
}

TEST(SessionStreamCommandRefusals, FailBeforeAnyStream) {
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const std::vector<std::pair<Arguments, std::string>> cases{
        {{"session-stream"}, "--session is required"},
        {{"session-stream", "--session", "a/b"}, "Invalid session id"},
        {{"session-stream", "--session", "abc"}, "Server stopped"},
    };
    for (const auto& [args, message] : cases) {
        const ProgramRun run = runHelper(args, environment);
        EXPECT_EQ(run.exitStatus, 1) << message;
        EXPECT_EQ(json::parse(run.standardOutput),
                  json({{"ok", false}, {"message", message}, {"details", json::object()}}));
    }
}

}  // namespace
