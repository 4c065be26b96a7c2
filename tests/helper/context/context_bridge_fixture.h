#pragma once
// The context paths against the scripted fake server in a test home with a pairing token: calls a
// path in-process or runs the real helper, scripts one route's answer, and reads back the requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/kiv_control_helper.h"
#include "support/fake_server.h"
#include "support/helper_error_text.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"

inline constexpr const char* kContextBridgeToken = "context-pairing-token-0123456789abcdef";

class ContextBridgeTest : public ::testing::Test {
protected:
    TempHome home;
    FakeServer server;
    std::unique_ptr<KivControlHelper> helperInstance;

    void SetUp() override {
        helperInstance = std::make_unique<KivControlHelper>(server.helperEnvironment(home));
        helperInstance->ensureDirectories();
        writePrivatePairingToken(helperInstance->paths().envURL, kContextBridgeToken);
        server.script(nlohmann::json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    const KivControlHelper& helper() const { return *helperInstance; }

    // The reply of one run of the real helper; its exit status must match `ok`.
    nlohmann::json run(const Arguments& args, const std::optional<std::string>& standardInput = std::nullopt) const {
        const ProgramRun program = runHelper(args, server.helperEnvironment(home), standardInput);
        const nlohmann::json reply = nlohmann::json::parse(program.standardOutput);
        EXPECT_EQ(program.exitStatus, reply["ok"] == true ? 0 : 1) << program.standardOutput << program.standardError;
        return reply;
    }

    // Scripts `path` (with "?" also matched on its query) to answer with `answer`'s fields.
    void answer(const std::string& path, nlohmann::json answer) const {
        answer["path"] = path;
        server.script(nlohmann::json::array({answer}));
    }

    // The requests whose path (query left out) is `path`, oldest first.
    nlohmann::json requestsTo(const std::string& path) const {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& request : server.requests()) {
            const std::string sent = request["path"];
            if (sent.substr(0, sent.find('?')) == path) found.push_back(request);
        }
        return found;
    }

    // Every request but the health probes, oldest first.
    nlohmann::json routeRequests() const {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& request : server.requests()) {
            if (request["path"] != "/api/health") found.push_back(request);
        }
        return found;
    }
};
