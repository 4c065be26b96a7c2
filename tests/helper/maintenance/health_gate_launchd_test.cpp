// The gate against the fake server run by kiv-launchd, as the real server is: a verified fresh
// start, an adopted operation, and the reason each failed check leaves for the time-out sentence.

#include <gtest/gtest.h>

#include "health_gate_fixture.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "support/servers/launchd_fake_server.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

const std::string kStatusPath = "/api/maintenance/status";
const std::string kHealthPath = "/api/health";
const std::string kProofPath = "/api/diagnostics/provider-proof";
const std::string kAdoptPath = "/api/maintenance/drain/adopt";
constexpr const char* kUnheldStop =
    "Managed server verification failed: the server keeps its admissions closed for a Stop made earlier, and this "
    "computer no longer holds the receipt that reopens them. Put maintenance-lease.json back into ~/.kiv-glasses "
    "from the Trash or from a backup of your home folder, then try again.";

class GateUnderLaunchd : public ::testing::Test {
protected:
    explicit GateUnderLaunchd(LaunchdFakeServer::Launch launch = LaunchdFakeServer::Launch::direct)
        : server(home, launch), helper_(gate::makeHelper(server.helperEnvironment(), home.path(), clock)) {
        gate::writeToken(home.path());
        server.control().script(json::array({gate::rule(kHealthPath, gate::healthyHealth())}));
    }

    KivControlHelper& helper() { return *helper_; }

    void serveHealth(const json& health, int status = 200) const {
        server.control().script(json::array({gate::rule(kHealthPath, health, status)}));
    }

    // Lays `status` over the fake's maintenance status payload.
    void reportStatus(const json& status) const { server.control().configure({{"status", status}}); }

    std::vector<json> requestsTo(const std::string& path) const {
        std::vector<json> matching;
        for (const json& request : server.control().requests()) {
            if (request.at("path") == path) matching.push_back(request);
        }
        return matching;
    }

    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> paths;
        for (const json& request : server.control().requests()) paths.push_back(request.at("path"));
        return paths;
    }

    static std::string header(const json& request, const std::string& lowerCaseName) {
        return request.at("headers").value(lowerCaseName, std::string("(absent)"));
    }

    TempHome home;
    LaunchdFakeServer server;
    ManualHelperClock clock;

private:
    std::unique_ptr<KivControlHelper> helper_;
};

TEST_F(GateUnderLaunchd, AVerifiedFreshServerPassesWithoutALease) {
    const gate::GateRun run = gate::runGate(helper(), gate::freshStart());

    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(run.adopted, std::nullopt);
    EXPECT_EQ(run.progress, "Starting candidate server…\nProving Claude (up to 45s)…\nProvider proof: Claude (2s) proved\n");
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kStatusPath, kHealthPath, kProofPath}));
    const json status = requestsTo(kStatusPath).at(0);
    EXPECT_EQ(header(status, "x-kiv-token"), gate::kToken);
    EXPECT_EQ(header(status, "x-kiv-maintenance-lease"), "(absent)");
    // Health is asked as anyone may ask it: no token, no credential.
    const json health = requestsTo(kHealthPath).at(0);
    EXPECT_EQ(header(health, "x-kiv-token"), "(absent)");
    EXPECT_EQ(header(health, "x-kiv-maintenance-nonce"), "(absent)");
}

TEST_F(GateUnderLaunchd, AServerOfAnotherGenerationIsNeverAskedForItsHealth) {
    ManagedHealthExpectation expectation = gate::freshStart(1.25);
    expectation.expectedGenerationID = "6.30.0-ffffffffffff";

    const gate::GateRun run = gate::runGate(helper(), expectation);

    EXPECT_EQ(run.error, gate::timedOut("server generation does not match the activated manifest"));
    // Passes at 0, 0.5 and 1.0 seconds; the one at 1.25 meets the deadline.
    EXPECT_EQ(requestsTo(kStatusPath).size(), 3u);
    EXPECT_TRUE(requestsTo(kHealthPath).empty());
}

TEST_F(GateUnderLaunchd, WithoutAnExpectedGenerationAnyGenerationPasses) {
    reportStatus({{"generationId", "6.30.0-ffffffffffff"}});
    ManagedHealthExpectation expectation = gate::freshStart();
    expectation.expectedGenerationID = std::nullopt;
    EXPECT_EQ(gate::runGate(helper(), expectation).error, std::nullopt);
}

// One way for every pass to fail, and the reason the time-out sentence then quotes.
struct PassCase {
    const char* name;
    json rules;            // scripted answers, added after the healthy health reply
    json status;           // laid over the maintenance status
    const char* lastFailure;
    const char* expectedVersion = successor::kVersion;
};

void PrintTo(const PassCase& passCase, std::ostream* out) { *out << passCase.name; }

class GatePassOutcome : public GateUnderLaunchd, public ::testing::WithParamInterface<PassCase> {};

TEST_P(GatePassOutcome, TheTimeOutQuotesTheLastFailure) {
    const PassCase& passCase = GetParam();
    if (!passCase.rules.empty()) server.control().script(passCase.rules);
    if (!passCase.status.empty()) reportStatus(passCase.status);
    ManagedHealthExpectation expectation = gate::freshStart(1.25);
    expectation.expectedVersion = passCase.expectedVersion;

    const gate::GateRun run = gate::runGate(helper(), expectation);

    EXPECT_EQ(run.error, gate::timedOut(passCase.lastFailure));
    EXPECT_GE(clock.sleeps(), 3);
}

json healthWith(const json& changes) {
    json health = gate::healthyHealth();
    health.merge_patch(changes);
    return health;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, GatePassOutcome,
    ::testing::Values(
        PassCase{"statusNeverAnswers", json::array({gate::rule(kStatusPath, {{"error", "starting"}}, 503)}),
                 json::object(), "server did not answer"},
        PassCase{"notManaged", json::array(), {{"managed", false}}, "managed contract is missing or incompatible"},
        PassCase{"otherVersion", json::array(), json::object(), "server version does not match 6.31.0", "6.31.0"},
        PassCase{"healthUnavailable", json::array({gate::rule(kHealthPath, {{"status", "starting"}}, 503)}),
                 json::object(), "health endpoint returned HTTP 503"},
        PassCase{"healthWithoutServer", json::array({gate::rule(kHealthPath, healthWith({{"server", nullptr}}))}),
                 json::object(), "health payload does not report an operational server"},
        PassCase{"healthWithoutFeatures", json::array({gate::rule(kHealthPath, healthWith({{"features", nullptr}}))}),
                 json::object(), "health payload is missing provider capabilities"},
        PassCase{"claudeUnavailable",
                 json::array({gate::rule(kHealthPath, healthWith({{"features", {{"claude", false}, {"cursor", true}}}}))}),
                 json::object(), "Claude is installed but unavailable to the managed server"},
        PassCase{"whisperLoading",
                 json::array({gate::rule(kHealthPath, healthWith({{"whisper_health", {{"server", false},
                                                                                       {"startupState", "loading"}}}}))}),
                 json::object(), "Local Whisper is loading"},
        PassCase{"freshServerStillDraining", json::array(), {{"lifecycle", {{"state", "draining"}}}},
                 "fresh server did not open admissions after verification"}),
    [](const auto& info) { return std::string(info.param.name); });

// A real agent request per pass would cost the user one query every half second: the server is
// proved once, and only a server that started again since is proved again.
TEST_F(GateUnderLaunchd, AFreshServerThatStaysDrainingIsProvedOnce) {
    reportStatus({{"lifecycle", {{"state", "draining"}}}});
    const gate::GateRun run = gate::runGate(helper(), gate::freshStart(1.25));
    // Passes at 0, 0.5 and 1.0 seconds, each sleeping the full half second after its health check.
    EXPECT_EQ(run.error, gate::timedOut("fresh server did not open admissions after verification"));
    EXPECT_EQ(requestsTo(kHealthPath).size(), 3u);
    EXPECT_EQ(requestsTo(kProofPath).size(), 1u);
    EXPECT_EQ(run.progress, "Starting candidate server…\nProving Claude (up to 45s)…\nProvider proof: Claude (2s) proved\n");
}

TEST_F(GateUnderLaunchd, AServerThatStartedAgainMeanwhileIsProvedAgain) {
    json firstBoot = successor::acceptingStatus();
    firstBoot["lifecycle"]["state"] = "draining";
    json secondBoot = firstBoot;
    secondBoot["serverInstanceId"] = "instance-after-restart";
    secondBoot["bootId"] = "boot-after-restart";
    // Newer rules answer first: the first boot for one pass, then the second one.
    server.control().script(json::array({{{"path", kStatusPath}, {"json", secondBoot}},
                                         {{"path", kStatusPath}, {"json", firstBoot}, {"times", 1}},
                                         gate::rule(kHealthPath, gate::healthyHealth())}));
    gate::runGate(helper(), gate::freshStart(1.25));
    EXPECT_EQ(requestsTo(kProofPath).size(), 2u);
}

// A server that carries an operation the caller holds no receipt for keeps its admissions closed
// for good: waiting cannot open them, so the first look says so, and what the user can do.
TEST_F(GateUnderLaunchd, AFreshServerCarryingAnOperationWithoutItsReceiptIsNamedAtTheFirstLook) {
    MaintenanceLease stop = successor::crossBootLease();
    stop.operationKind = "server_stop";
    reportStatus({{"lifecycle", {{"state", "draining"}, {"operation", successor::carriedOperation(stop)}}}});

    const gate::GateRun run = gate::runGate(helper(), gate::freshStart());

    EXPECT_EQ(run.error, std::string(kUnheldStop));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{kStatusPath});
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(GateUnderLaunchd, AWhisperStillLoadingIsAwaitedAndShown) {
    serveHealth(healthWith({{"whisper_health", {{"server", false}, {"startupState", "loading"}}}}));
    const gate::GateRun run = gate::runGate(helper(), gate::freshStart(0.75));
    EXPECT_EQ(run.progress, "Starting candidate server…\nWaiting for local whisper is loading…\n"
                            "Waiting for local whisper is loading…\n");
    EXPECT_TRUE(requestsTo(kProofPath).empty());
}

TEST_F(GateUnderLaunchd, ASilentStatusKeepsTheReasonOfAnEarlierPass) {
    json olderServer = successor::acceptingStatus();
    olderServer["serverVersion"] = "6.29.0";
    // Newer rules answer first: one status of an older server, then nothing but errors.
    server.control().script(json::array({gate::rule(kStatusPath, {{"error", "restarting"}}, 503),
                                         {{"path", kStatusPath}, {"json", olderServer}, {"times", 1}}}));

    const gate::GateRun run = gate::runGate(helper(), gate::freshStart(1.25));

    EXPECT_EQ(run.error, gate::timedOut("server version does not match 6.30.0"));
    EXPECT_EQ(requestsTo(kStatusPath).size(), 3u);
}

TEST_F(GateUnderLaunchd, AFailedWhisperStartEndsTheGateAtOnce) {
    serveHealth(healthWith(
        {{"whisper_health", {{"server", false}, {"startupState", "failed"}, {"lastError", "model missing"}}}}));

    const gate::GateRun run = gate::runGate(helper(), gate::freshStart());

    EXPECT_EQ(run.error, "Managed server verification failed: Local Whisper failed: model missing.");
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_TRUE(requestsTo(kProofPath).empty());
}

TEST_F(GateUnderLaunchd, AFailedProofEndsTheGateWithoutARetry) {
    server.control().configure({{"providers", {{"claude", {{"json", {{"ok", false}, {"error", "Not logged in"}}}}}}}});

    const gate::GateRun run = gate::runGate(helper(), gate::freshStart());

    EXPECT_EQ(run.error, "Managed server transactional verification failed: no AI provider proved a real query "
                         "(Claude skipped: not signed in).");
    EXPECT_EQ(requestsTo(kProofPath).size(), 1u);
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(GateUnderLaunchd, ChecksACallerDoesNotRequireAreSkipped) {
    serveHealth(healthWith({{"whisper_health", {{"server", false}, {"startupState", "loading"}}},
                            {"tts_local", {{"ready", true}}}}));
    ManagedHealthExpectation expectation = gate::freshStart();
    expectation.requireLocalWhisper = false;
    expectation.requireTransactionalProof = false;

    const gate::GateRun run = gate::runGate(helper(), expectation);

    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kStatusPath, kHealthPath}));
}

// The fake's own generation is the one the operation authorizes.
class GateWithInheritedLease : public GateUnderLaunchd {
protected:
    // The successor still draining under the carried operation.
    void carryOperation(const std::string& state = "draining") const {
        reportStatus({{"lifecycle", {{"state", state}, {"operation", successor::carriedOperation(lease)}}}});
    }

    ManagedHealthExpectation expectation() const {
        ManagedHealthExpectation expected = gate::freshStart(1.25);
        expected.inheritedLease = lease;
        return expected;
    }

    MaintenanceLease lease = successor::crossBootLease();
};

TEST_F(GateWithInheritedLease, ASuccessorThatOpenedAdmissionsIsNotAdopted) {
    carryOperation("accepting");
    server.control().script(json::array({gate::rule(kAdoptPath, {{"adopted", true}})}));

    const gate::GateRun run = gate::runGate(helper(), expectation());

    EXPECT_EQ(run.error, gate::timedOut("candidate did not inherit the non-accepting maintenance drain"));
    EXPECT_TRUE(requestsTo(kAdoptPath).empty());
    EXPECT_TRUE(requestsTo(kHealthPath).empty());
}

// The receipt a Start presents may name an operation the server ended long ago (a release whose
// receipt's deletion was lost, a receipt restored from a backup): the fresh server opens its
// admissions holding nothing, which says the receipt is over. The gate clears it, says so, and goes
// on as a fresh start's instead of waiting for an adoption that cannot come.
TEST_F(GateWithInheritedLease, ASuccessorThatHoldsNoOperationEndsAReceiptAndServesAsAFreshStart) {
    reportStatus({{"lifecycle", {{"state", "accepting"}}}});
    saveMaintenanceLease(helper(), lease);

    const gate::GateRun run = gate::runGate(helper(), expectation());

    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(run.adopted, std::nullopt);
    EXPECT_EQ(loadMaintenanceLease(helper()), std::nullopt);
    EXPECT_TRUE(requestsTo(kAdoptPath).empty());
    EXPECT_EQ(clock.sleeps(), 0) << "no pass waited for the adoption";
    EXPECT_NE(run.progress.find("The server no longer holds the maintenance operation of the receipt on this "
                                "computer; the receipt was cleared.\n"),
              std::string::npos)
        << run.progress;
}

// A server still starting may answer before it has read the operation it keeps: until it answers
// healthy, its open admissions end no receipt, and the gate waits as before.
TEST_F(GateWithInheritedLease, ASuccessorNotYetHealthyEndsNoReceipt) {
    reportStatus({{"lifecycle", {{"state", "accepting"}}}});
    serveHealth({{"status", "starting"}}, 503);
    saveMaintenanceLease(helper(), lease);

    const gate::GateRun run = gate::runGate(helper(), expectation());

    EXPECT_EQ(run.error, gate::timedOut("candidate maintenance operation does not match the persisted credential"));
    EXPECT_EQ(loadMaintenanceLease(helper()), lease);
}

// The gate identifies the server before its answer settles a receipt: an accepting, healthy server
// of another version or generation (the predecessor still serving, a server started by hand) ends
// no receipt, and the gate waits for its own successor.
TEST_F(GateWithInheritedLease, AnAcceptingServerNotTheSuccessorEndsNoReceipt) {
    const std::vector<std::pair<json, std::string>> others = {
        {{{"serverVersion", "6.29.0"}}, "server version does not match " + std::string(successor::kVersion)},
        {{{"generationId", "6.30.0-ffffffffffff"}}, "server generation does not match the activated manifest"}};
    for (const auto& [identity, failure] : others) {
        json status = {{"lifecycle", {{"state", "accepting"}}}};
        status.update(identity);
        reportStatus(status);
        saveMaintenanceLease(helper(), lease);

        const gate::GateRun run = gate::runGate(helper(), expectation());

        EXPECT_EQ(run.error, gate::timedOut(failure));
        EXPECT_EQ(loadMaintenanceLease(helper()), lease) << failure;
    }
}

// Two receipts, the one the server holds in the runtime folder and an earlier one, presented first,
// in the server's folder: the successor's answer makes the one it holds the key, adopted, and the
// other goes; a file's time plays no part.
TEST_F(GateWithInheritedLease, OfTwoReceiptsTheOneTheSuccessorHoldsIsAdopted) {
    MaintenanceLease earlier = lease;
    earlier.operationId = "an-earlier-stop";
    carryOperation();
    server.control().script(json::array({gate::rule(kAdoptPath, {{"adopted", true}})}));
    saveMaintenanceLease(helper(), earlier);
    std::filesystem::create_directories(helper().paths().runtimeRoot());
    writeFile(helper().paths().runtimeFolderMaintenanceLeaseURL(), lease.toJSON().dump());
    ManagedHealthExpectation presented = expectation();
    presented.inheritedLease = earlier;

    const gate::GateRun run = gate::runGate(helper(), presented);

    ASSERT_EQ(run.error, std::nullopt);
    ASSERT_TRUE(run.adopted);
    EXPECT_EQ(run.adopted->operationId, lease.operationId);
    EXPECT_EQ(loadMaintenanceReceipts(helper()), std::vector<MaintenanceLease>{*run.adopted});
}

// A successor holding an operation that no receipt on this computer names fails at once with what
// opens it, rather than waiting a minute for an adoption that cannot come.
TEST_F(GateWithInheritedLease, ASuccessorHoldingAnOperationNoReceiptNamesFailsAtOnce) {
    MaintenanceLease earlier = lease;
    earlier.operationId = "an-earlier-stop";
    carryOperation();
    saveMaintenanceLease(helper(), earlier);
    ManagedHealthExpectation presented = expectation();
    presented.inheritedLease = earlier;

    const gate::GateRun run = gate::runGate(helper(), presented);

    EXPECT_EQ(run.error, "Managed server verification failed: the server keeps its admissions closed for an update "
                         "or restart made earlier, and this computer no longer holds the receipt that reopens them. "
                         "Put maintenance-lease.json back into ~/.kiv-glasses from the Trash or from a backup of "
                         "your home folder, then try again.");
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_EQ(loadMaintenanceLease(helper()), earlier);
}

TEST_F(GateWithInheritedLease, ARefusedAdoptionEndsTheGate) {
    carryOperation();
    server.control().script(json::array({gate::rule(kAdoptPath, {{"adopted", false}})}));

    const gate::GateRun run = gate::runGate(helper(), expectation());

    EXPECT_EQ(run.error, "The successor could not durably adopt the maintenance operation.");
    EXPECT_EQ(requestsTo(kAdoptPath).size(), 1u);
}

// The whole road of an update: the drained server restarts as the successor generation, carrying
// the committed operation; the gate verifies and adopts it, and the release opens admissions.
TEST_F(GateUnderLaunchd, ARestartedSuccessorAdoptsTheCommittedUpdateAndReleasesIt) {
    const std::string successorGeneration = "6.31.0-fedcba987654";
    std::optional<MaintenanceLease> committed;
    ::testing::internal::CaptureStderr();
    committed = acquireMaintenanceLeaseIfNeeded(helper(), std::nullopt, "server_update", {successorGeneration});
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(committed);

    server.restart();
    const json successorIdentity =
        server.control().configure({{"generationId", successorGeneration}, {"serverVersion", "6.31.0"}});
    serveHealth(gate::healthyHealth());
    ManagedHealthExpectation expectation = gate::freshStart();
    expectation.expectedVersion = "6.31.0";
    expectation.expectedGenerationID = successorGeneration;
    expectation.inheritedLease = committed;

    const gate::GateRun run = gate::runGate(helper(), expectation);

    ASSERT_EQ(run.error, std::nullopt);
    ASSERT_TRUE(run.adopted);
    EXPECT_EQ(run.adopted->bootId, successorIdentity.at("bootId").get<std::string>());
    EXPECT_EQ(run.adopted->sourceBootId, committed->bootId);
    EXPECT_EQ(loadMaintenanceLease(helper()), run.adopted);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kStatusPath, kHealthPath, kProofPath, kAdoptPath}));
    const json status = requestsTo(kStatusPath).at(0);
    EXPECT_EQ(header(status, "x-kiv-maintenance-lease"), committed->id);
    EXPECT_EQ(header(status, "x-kiv-maintenance-operation"), committed->operationId);
    EXPECT_EQ(header(status, "x-kiv-maintenance-nonce"), committed->nonce);
    // The proof runs on behalf of the committed operation; health is asked without its credential.
    EXPECT_EQ(header(requestsTo(kProofPath).at(0), "x-kiv-maintenance-nonce"), committed->nonce);
    EXPECT_EQ(header(requestsTo(kHealthPath).at(0), "x-kiv-maintenance-nonce"), "(absent)");

    EXPECT_NO_THROW(requireMaintenanceRelease(helper(), run.adopted));
    EXPECT_EQ(loadMaintenanceLease(helper()), std::nullopt);
    const auto reopened = maintenanceStatus(helper());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->at("lifecycle").at("state"), "accepting");
}

// The job's shell stays its process and the server is its child, so launchd owns the listener
// only through a descendant.
class GateUnderLaunchdShell : public GateUnderLaunchd {
protected:
    GateUnderLaunchdShell() : GateUnderLaunchd(LaunchdFakeServer::Launch::throughShell) {}
};

TEST_F(GateUnderLaunchdShell, DirectOwnershipRefusesAListenerOfADescendant) {
    const gate::GateRun run = gate::runGate(helper(), gate::freshStart(1.25));
    EXPECT_EQ(run.error, gate::timedOut("launchd does not directly own the listener PID"));
    EXPECT_TRUE(server.control().requests().empty());
}

TEST_F(GateUnderLaunchdShell, OwnershipOfTheProcessTreeIsEnoughWhenDirectIsNotRequired) {
    ManagedHealthExpectation expectation = gate::freshStart();
    expectation.requireDirectOwnership = false;
    EXPECT_EQ(gate::runGate(helper(), expectation).error, std::nullopt);
}

}  // namespace
