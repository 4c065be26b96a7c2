// Reading the running server's maintenance status: the credentials sent, and which replies count.

#include <gtest/gtest.h>

#include "maintenance_fixture.h"
#include "server_answers/maintenance_status.h"

namespace {

using nlohmann::json;

// Exercises maintenanceStatus, which asks the fake server for /api/maintenance/status and gives
// back its JSON object or nothing. Each test first arranges the token file and the server's token
// or scripted reply, then calls through helper() and checks the result, the requests the server
// recorded, or both. The lease made here is built in memory and supplies the three values expected
// in the credential headers.
class MaintenanceStatusRead : public MaintenanceServerTest {
protected:
    static MaintenanceLease lease() {
        MaintenanceLease lease;
        lease.id = "lease-1";
        lease.operationId = "operation-1";
        lease.nonce = "nonce-credential";
        return lease;
    }
};

TEST_F(MaintenanceStatusRead, WithoutAPairingTokenSendsNothing) {
    EXPECT_EQ(maintenanceStatus(helper()), std::nullopt);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MaintenanceStatusRead, SendsTheTokenAndAnswersTheServersObject) {
    writeToken();
    // The configure call answers the server's own identity, so the boot id read through the status
    // can be compared with the real one.
    json identity = server.configure({{"token", kToken}});

    auto status = maintenanceStatus(helper());

    // Must stop the test on failure, since the status is dereferenced below.
    ASSERT_TRUE(status);
    EXPECT_TRUE(hasLifecycleContract(status));
    EXPECT_EQ(maintenanceIdentity(*status).bootId, identity.at("bootId").get<std::string>());
    auto sent = requestsTo("/api/maintenance/status");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("method"), "GET");
    EXPECT_EQ(header(sent[0], "x-kiv-token"), kToken);
    EXPECT_EQ(header(sent[0], "x-kiv-maintenance-lease"), "(absent)");
    EXPECT_EQ(header(sent[0], "x-kiv-maintenance-nonce"), "(absent)");
}

TEST_F(MaintenanceStatusRead, SendsTheReceiptsCredentialWhenGivenOne) {
    writeToken();
    ASSERT_TRUE(maintenanceStatus(helper(), lease()));
    auto sent = requestsTo("/api/maintenance/status");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(header(sent[0], "x-kiv-maintenance-lease"), "lease-1");
    EXPECT_EQ(header(sent[0], "x-kiv-maintenance-operation"), "operation-1");
    EXPECT_EQ(header(sent[0], "x-kiv-maintenance-nonce"), "nonce-credential");
}

TEST_F(MaintenanceStatusRead, AnswersNothingForAnyReplyButAnObjectWithStatus200) {
    writeToken();
    // Each reply has a single flaw. The 404 and 503 carry an object that would count with status
    // 200, and the cut-short body is complete JSON of 16 bytes under a declared length of 400, so
    // parsing alone would accept it.
    const std::vector<std::pair<const char*, json>> replies = {
        {"404", {{"status", 404}, {"json", {{"managed", true}}}}},
        {"503", {{"status", 503}, {"json", {{"managed", true}}}}},
        {"array", {{"json", json::array({{{"managed", true}}})}}},
        {"text", {{"body", "managed"}}},
        {"cut short", {{"body", "{\"managed\":true}"}, {"contentLength", 400}}},
    };
    for (const auto& [name, reply] : replies) {
        json rule = reply;
        rule["path"] = "/api/maintenance/status";
        // The newest rule for a path is answered first, so earlier ones need not be removed.
        server.script(json::array({rule}));
        EXPECT_EQ(maintenanceStatus(helper()), std::nullopt) << name;
    }
}

TEST_F(MaintenanceStatusRead, ARefusedTokenReadsAsNoStatus) {
    writeToken();
    // The server now expects another token than the one in the helper's file.
    server.configure({{"token", "another-token-0123456789"}});
    EXPECT_EQ(maintenanceStatus(helper()), std::nullopt);
}

TEST_F(MaintenanceStatusRead, APassedDeadlineSendsNothing) {
    writeToken();
    // Deadlines are points on the helper clock's uptime, not durations; this one passed a second
    // ago.
    EXPECT_EQ(maintenanceStatus(helper(), std::nullopt, clock.uptime() - 1), std::nullopt);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MaintenanceStatusRead, ADeadlineCutsAHungServerShort) {
    writeToken();
    server.script(json::array({{{"path", "/api/maintenance/status"}, {"hang", true}}}));
    // Measured in real time, because the helper's clock is moved by hand and would not show a real
    // hang. The limit of 3 seconds leaves slack above the 0.3 asked for.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(maintenanceStatus(helper(), std::nullopt, clock.uptime() + 0.3), std::nullopt);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 3.0);
}

}  // namespace
