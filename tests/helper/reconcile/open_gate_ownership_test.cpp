// A receipt left beside a server with open admissions is deleted only when launchd's job is itself
// the listening process: a server that answers through a descendant of the job could be anything
// the job started, so the receipt is kept for a person to look at.

#include <gtest/gtest.h>

#include "reconcile_fixture.h"
#include "support/servers/launchd_fake_server.h"
#include "support/build_tree.h"
#include "status/status_report.h"

namespace reconciling {
namespace {

// Runs one reconcile scenario twice, changing only how the fake server is launched, so the
// expected result turns on that launch alone. Each run starts the fake over a temporary home,
// scripts its health answer, and saves a manifest and a receipt that name the same generation.
// Reconcile gets only the helper, so both records must be saved before the call. The test then
// checks the reply or error and whether the receipt is still stored.
struct Ownership {
    const char* name;
    LaunchdFakeServer::Launch launch;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Ownership; otherwise failures print the parameter as raw bytes.
void PrintTo(const Ownership& ownership, std::ostream* out) { *out << ownership.name; }

class OpenGateOwnership : public ::testing::TestWithParam<Ownership> {
protected:
    // The fake's own version and generation, which the manifest names.
    static RuntimeManifest manifestOfTheFake() {
        return RuntimeManifest{.version = "6.30.0",
                               .generationPath = "/nonexistent/generations/6.30.0-0123456789ab",
                               .installedAt = "2026-05-01T09:00:00Z",
                               .previousVersions = {},
                               .generationID = "6.30.0-0123456789ab"};
    }
};

TEST_P(OpenGateOwnership, OnlyADirectlyOwnedServerLetsTheReceiptGo) {
    // Declared first and so destroyed last: the server built over this home is torn down before
    // it.
    TempHome home;
    writePairingToken(home);
    const LaunchdFakeServer server(home, GetParam().launch);
    // The explicit array keeps this a list holding one object; the inner path and json pairs
    // become that object's members.
    server.control().script(json::array({{{"path", "/api/health"}, {"json", lifecycle::healthyHealth()}}}));
    Environment environment = server.helperEnvironment();
    environment["PATH"] = "/usr/bin:/bin";
    KivControlHelper helper(environment);
    helper.useServiceManager(ServiceManager(kiv_build::launchdBinary));
    helper.answerStatusWith(statusDetails);
    saveManifest(helper, manifestOfTheFake());
    const MaintenanceLease receipt{.id = "lease-1",
                                   .operationId = "operation-1",
                                   .nonce = "nonce-1",
                                   .nonceSha256 = "digest",
                                   .operationKind = "server_restart",
                                   .scope = "cross_boot",
                                   .postcondition = "authorized_successor_adopted",
                                   .authorizedSuccessorGenerations = {"6.30.0-0123456789ab"},
                                   .serverInstanceId = "server-1",
                                   .sourceBootId = "boot-1",
                                   .sourceGenerationId = "6.30.0-0123456789ab",
                                   .bootId = "boot-1",
                                   .generationId = "6.30.0-0123456789ab"};
    saveMaintenanceLease(helper, receipt);

    const CallOutcome outcome = outcomeOf([&] { reconcile(helper); });

    // Any launch other than direct takes the refusal branch, so a new value in the list below is
    // expected to keep its receipt.
    if (GetParam().launch == LaunchdFakeServer::Launch::direct) {
        EXPECT_EQ(outcome.reply.value("message", ""), "Completed maintenance release reconciled") << outcome.error;
        EXPECT_EQ(loadMaintenanceLease(helper), std::nullopt);
    } else {
        EXPECT_EQ(outcome.error, "Server reports an open gate, but exact managed runtime proof failed. Receipt preserved.");
        // Compares the whole receipt, so a deleted one (nullopt) and one with an altered field
        // both fail.
        EXPECT_EQ(loadMaintenanceLease(helper), receipt);
    }
}

// GoogleTest needs these suffixes unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Launches, OpenGateOwnership,
                         ::testing::Values(Ownership{"JobIsTheListener", LaunchdFakeServer::Launch::direct},
                                           Ownership{"ListenerIsADescendant", LaunchdFakeServer::Launch::throughShell}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reconciling
