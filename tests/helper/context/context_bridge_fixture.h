#pragma once
// The context paths against the scripted fake server (see PairedServerTest): a path called
// in-process through the fixture's own helper, or the real helper run whole.

#include <memory>

#include "support/helper_error_text.h"
#include "support/servers/paired_server_test.h"

inline constexpr const char* kContextBridgeToken = "context-pairing-token-0123456789abcdef";

class ContextBridgeTest : public PairedServerTest {
protected:
    ContextBridgeTest() : PairedServerTest(kContextBridgeToken, true) {}

    std::unique_ptr<KivControlHelper> helperInstance;

    void SetUp() override {
        PairedServerTest::SetUp();
        helperInstance = std::make_unique<KivControlHelper>(server.helperEnvironment(home));
    }

    const KivControlHelper& helper() const { return *helperInstance; }

    // Every request but the health probes, oldest first.
    nlohmann::json routeRequests() const {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& request : server.requests()) {
            if (request["path"] != "/api/health") found.push_back(request);
        }
        return found;
    }
};
