// The gate where launchd does not own the server, the release of the committed operation, and
// the HTTPS listener check: what each sends, how long each waits and the sentence it ends with.

#include <gtest/gtest.h>

#include "health_gate_fixture.h"
#include "pairing/managed_certificates.h"
#include "state/ownership.h"
#include "support/servers/fake_server.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "support/servers/test_certificate.h"

namespace {

using nlohmann::json;

// The fake server here is the test's own child, so launchd never owns its listener.
class GateWithoutLaunchd : public ::testing::Test {
protected:
    // The initializer reads home, server and clock, which works because they are declared above
    // helper_ and members are built in declaration order.
    GateWithoutLaunchd() : helper_(gate::makeHelper(server.helperEnvironment(home), home.path(), clock)) {
        gate::writeToken(home.path());
        // The scripted health answer is a good one, so a gate that fails in these tests does so
        // for another reason than a sick server.
        server.script(json::array({gate::rule("/api/health", gate::healthyHealth())}));
    }

    KivControlHelper& helper() { return *helper_; }

    TempHome home;
    FakeServer server;
    ManualHelperClock clock;

private:
    // Declared last, so it is destroyed first, while the home, server and clock it was built from
    // still exist.
    std::unique_ptr<KivControlHelper> helper_;
};

TEST_F(GateWithoutLaunchd, ATimeOutOfZeroOrLessFailsBeforeAnyLook) {
    for (double timeout : {0.0, -5.0}) {
        const gate::GateRun run = gate::runGate(helper(), gate::freshStart(timeout));
        // With no look taken, the time-out carries the reason the gate starts out with.
        EXPECT_EQ(run.error, gate::timedOut("server did not answer"));
        EXPECT_EQ(run.progress, "Starting candidate server…\n");
    }
    // Checked after the loop, so the zero covers both time-outs together.
    EXPECT_EQ(clock.sleeps(), 0);
    EXPECT_TRUE(server.requests().empty());
}

// One way of asking for ownership, and the reason the time-out must quote when launchd owns
// nothing.
struct OwnershipCase {
    bool requireDirect;
    const char* lastFailure;
};

class GateOwnership : public GateWithoutLaunchd, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(GateOwnership, PollsEveryHalfSecondUntilTheDeadlineWithoutAskingTheServer) {
    // 1.25 is no multiple of the half-second pause, so the last pause has to be cut short; a full
    // third one would end at 1.5.
    ManagedHealthExpectation expectation = gate::freshStart(1.25);
    expectation.requireDirectOwnership = GetParam().requireDirect;
    const double start = clock.uptime();

    const gate::GateRun run = gate::runGate(helper(), expectation);

    EXPECT_EQ(run.error, gate::timedOut(GetParam().lastFailure));
    // 0.5, 0.5 and the 0.25 left: the last pause ends exactly at the deadline.
    EXPECT_EQ(clock.sleeps(), 3);
    EXPECT_DOUBLE_EQ(clock.uptime() - start, 1.25);
    // A healthy answer was scripted, yet never fetched: ownership has to hold before the gate asks
    // for health.
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Ownership, GateOwnership,
                         ::testing::Values(OwnershipCase{true, "launchd does not directly own the listener PID"},
                                           OwnershipCase{false, "launchd does not own the listener process tree"}),
                         [](const auto& info) { return info.param.requireDirect ? "direct" : "processTree"; });

TEST_F(GateWithoutLaunchd, ReleasingNoLeaseSendsNothing) {
    EXPECT_EQ(helperErrorOf([&] { requireMaintenanceRelease(helper(), std::nullopt); }), "");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GateWithoutLaunchd, AReleaseTheServerDoesNotConfirmKeepsAdmissionsClosed) {
    // The request itself is answered; only the released flag is false, and that alone must count
    // as a failure.
    server.script(json::array({gate::rule("/api/maintenance/drain/release", {{"released", false}})}));
    EXPECT_EQ(helperErrorOf([&] { requireMaintenanceRelease(helper(), successor::crossBootLease()); }),
              "The successor is verified but the committed maintenance gate could not be released. Run Reconcile; "
              "admissions remain closed.");
    // An assertion that stops the test, since the next line indexes the first request; the count
    // also shows that the release is not retried.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].at("path"), "/api/maintenance/drain/release");
}

TEST_F(GateWithoutLaunchd, AConfirmedReleaseReturns) {
    server.script(json::array({gate::rule("/api/maintenance/drain/release", {{"released", true}})}));
    EXPECT_EQ(helperErrorOf([&] { requireMaintenanceRelease(helper(), successor::crossBootLease()); }), "");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(GateWithoutLaunchd, WithoutACertificateHTTPSIsNotAwaited) {
    // Guards the premise: with a certificate present, the check would wait for the listener
    // instead of returning at once.
    ASSERT_FALSE(haveManagedCerts(helper()));
    EXPECT_EQ(helperErrorOf([&] { assertManagedHTTPS(helper()); }), "");
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(GateWithoutLaunchd, WithACertificateAMissingHTTPSListenerFailsAfterTwentyLooks) {
    // The HTTPS port is fixed, so another process on the machine may hold it, and the listener
    // would then not be missing.
    if (!listenerOwners(helper()).at(kServerHTTPSPort).empty()) GTEST_SKIP() << "something listens on port 3143";
    // Writing the pair where the helper looks for it is what makes HTTPS required.
    makeTestCertificate(managedCert(helper()), managedKey(helper()));
    const double start = clock.uptime();

    EXPECT_EQ(helperErrorOf([&] { assertManagedHTTPS(helper()); }),
              "The managed server bound HTTP " + std::to_string(server.port()) +
                  " but not HTTPS 3143, though a certificate is present. The glasses "
              "require HTTPS, so the change was rolled back.");
    EXPECT_EQ(clock.sleeps(), 20);
    // Twenty pauses of half a second make the 10 seconds.
    EXPECT_DOUBLE_EQ(clock.uptime() - start, 10);
}

}  // namespace
