// The loopback client against a server that answers as a hostile local process could: endless
// bodies, endless tiny chunks, endless interim heads, documents nested far too deep. Each run of
// the helper still answers in time, in bounded memory, with one valid line.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "http/loopback_http_client.h"
#include "helper/hostile/bounded_reply.h"
#include "support/servers/node_fake_process.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

const std::string kToken(64, 'a');

struct HostileAnswer {
    std::string mode;
    std::string command;
};

std::ostream& operator<<(std::ostream& out, const HostileAnswer& answer) {
    return out << answer.command << " against " << answer.mode;
}

class HostileServer : public ::testing::TestWithParam<HostileAnswer> {
protected:
    Environment environmentFor(const NodeFakeProcess& server) const {
        // A paired home, so that the token-carrying requests are made too.
        writeFile(home.path() / ".kiv-glasses/.env", "KIV_API_TOKEN=" + kToken + "\n");
        Environment environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(server.port());
        return environment;
    }

    TempHome home;
};

using HostileServerTiming = HostileServer;

TEST_P(HostileServer, AnswersInTimeWithOneLine) {
    const NodeFakeProcess server("hostile-server.js", {"--mode", GetParam().mode});
    const ProgramRun run = runHelper({GetParam().command}, environmentFor(server));
    const nlohmann::json reply = boundedReply(run);
    EXPECT_EQ(reply.value("ok", false), true) << run.standardOutput.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Status, HostileServer,
                         ::testing::Values(HostileAnswer{"endless-body", "status"},
                                           HostileAnswer{"huge-length", "status"},
                                           HostileAnswer{"endless-chunks", "status"},
                                           HostileAnswer{"endless-interim", "status"},
                                           HostileAnswer{"deep-json", "status"},
                                           HostileAnswer{"endless-body", "doctor"},
                                           HostileAnswer{"deep-json", "report"},
                                           HostileAnswer{"deep-json", "operation-status"}),
                         [](const auto& info) {
                             std::string name = info.param.command + "_" + info.param.mode;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A program outside the server job that takes every connection and never answers: the owner check
// already names the conflict, so the status reports it within one refresh of the panel (12 s),
// rather than after each of its requests has waited out its own limit.
TEST_F(HostileServerTiming, AListenerThatNeverAnswersIsAConflictWithinOneRefresh) {
    const NodeFakeProcess server("hostile-server.js", {"--mode", "silent"});
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = runHelper({"status"}, environmentFor(server));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const nlohmann::json reply = boundedReply(run);
    EXPECT_EQ(reply["details"].value("runtimeState", ""), "ownerConflict") << run.standardOutput.substr(0, 300);
    EXPECT_EQ(reply["details"].value("ownerConflict", false), true);
    EXPECT_LT(seconds, 6.0);
}

// The client itself: what a hostile answer turns into for the caller.
class HostileClient : public ::testing::Test {
protected:
    std::optional<HTTPResponse> requestFrom(const std::string& mode) {
        server.emplace("hostile-server.js", std::vector<std::string>{"--mode", mode});
        Environment environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(server->port());
        helper.emplace(environment);
        HTTPRequestOptions options;
        options.timeout = 5;
        return localServerRequest(*helper, "/api/health", options);
    }

    TempHome home;
    std::optional<NodeFakeProcess> server;
    std::optional<KivControlHelper> helper;
};

TEST_F(HostileClient, AnOversizedBodyIsAFailureAfterTheHead) {
    for (const char* mode : {"endless-body", "huge-length", "endless-chunks"}) {
        const auto response = requestFrom(mode);
        ASSERT_TRUE(response) << mode;
        EXPECT_EQ(response->status, 200) << mode;
        EXPECT_FALSE(response->data) << mode;
        EXPECT_FALSE(response->body) << mode;
    }
}

TEST_F(HostileClient, EndlessInterimHeadsGiveNoAnswer) { EXPECT_FALSE(requestFrom("endless-interim")); }

TEST_F(HostileClient, ADeepDocumentIsNoBody) {
    const auto response = requestFrom("deep-json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_FALSE(response->body);
    EXPECT_FALSE(response->bodyArray());
}

// A receiver that takes every byte, as a stream reader does: only the clock can end the exchange.
class CountingReceiver : public HTTPTransferReceiver {
public:
    bool receiveHead(const HTTPResponseHead&) override { return true; }
    bool receiveBody(std::string_view bytes) override {
        received += bytes.size();
        return true;
    }
    std::size_t received = 0;
};

TEST(HostileStream, TheLimitHoldsWhileBytesKeepArriving) {
    for (const char* mode : {"endless-body", "endless-chunks"}) {
        const NodeFakeProcess server("hostile-server.js", {"--mode", mode});
        CountingReceiver receiver;
        LoopbackTransferRequest request;
        request.port = server.port();
        request.target = "/api/sessions/events";
        request.limitSeconds = 0.5;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(performLoopbackTransfer(request, receiver), HTTPTransferEnd::gaveUp) << mode;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500)) << mode;
        EXPECT_GT(receiver.received, 0u) << mode;
    }
}

// The session stream reads whatever comes for as long as its life lasts: a body that never ends a
// frame is held only up to the parser's bound, and the stream still ends on time with its reason.
TEST(HostileStream, TheSessionStreamStaysBoundedAndEndsWithItsLife) {
    for (const char* mode : {"endless-body", "endless-chunks"}) {
        TempHome home;
        const NodeFakeProcess server("hostile-server.js", {"--mode", mode});
        writeFile(home.path() / ".kiv-glasses/.env", "KIV_API_TOKEN=" + kToken + "\n");
        Environment environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(server.port());
        const ProgramRun run = runHelper({"session-stream", "--session", "abc", "--max-seconds", "2"}, environment);
        const nlohmann::json reply = boundedReply(run);
        EXPECT_EQ(reply.value("details", nlohmann::json::object()).value("reason", ""), "max_seconds") << mode;
        EXPECT_EQ(run.standardError, "") << mode;
    }
}

}  // namespace
