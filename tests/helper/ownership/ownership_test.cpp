// Ownership decisions on snapshots of real processes (the test itself, a child, the test's own
// parent as a foreign process), and the wait for the server's ports to clear on a stepped clock.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "ownership_test_support.h"
#include "state/ownership.h"
#include "support/helper_error_text.h"
#include "support/machine/listener_of_another_user.h"
#include "support/temp_home.h"

namespace {

// Builds a snapshot by hand, so the decisions run without any real listener. Both port keys are
// present in every snapshot, and an empty set means nothing listens there. Fields not set here,
// such as httpPort, keep their defaults, which is why the expected refusals below name 3141.
OwnershipSnapshot snapshotOf(bool loaded, std::optional<pid_t> service, std::set<pid_t> onHTTP,
                             std::set<pid_t> onHTTPS = {}, LaunchAgentKind kind = LaunchAgentKind::kivControl) {
    OwnershipSnapshot snapshot;
    snapshot.serviceLoaded = loaded;
    snapshot.servicePID = service;
    snapshot.listeners = {{kServerHTTPPort, std::move(onHTTP)}, {kServerHTTPSPort, std::move(onHTTPS)}};
    snapshot.launchAgentKind = kind;
    return snapshot;
}

// The snapshots carry only process IDs, so whether one process descends from another has to come
// from live processes. GoogleTest builds the fixture anew for each test, which gives each its own
// child.
class OwnershipDecisionTest : public ::testing::Test {
protected:
    const pid_t self = getpid();
    // Must still be running while the cases are judged. The destructor kills it, so the 30 seconds
    // only bound its life if the test process dies first.
    ChildProcess child{{"/bin/sleep", "30"}};
    // The test's parent is outside the test's process tree.
    const pid_t foreign = getppid();
};

// direct is the answer expected when only the job's own process may listen, throughDescendants the
// one when its descendants may listen too.
struct OwnsCase {
    const char* name;
    OwnershipSnapshot snapshot;
    bool direct;
    bool throughDescendants;
};

TEST_F(OwnershipDecisionTest, LaunchdOwnsListenersDirectlyOrThroughDescendants) {
    const pid_t descendant = child.pid();
    // The listeners of both ports are judged together and each must be owned. With the job on HTTP
    // and its child on HTTPS, the child fails the direct check, yet both pass once descendants
    // count. An empty set of listeners is not owned in either mode.
    const OwnsCase cases[] = {
        {"job listens itself", snapshotOf(true, self, {self}), true, true},
        {"job listens on both ports", snapshotOf(true, self, {self}, {self}), true, true},
        {"a child of the job listens", snapshotOf(true, self, {descendant}), false, true},
        {"the HTTPS port alone counts the same", snapshotOf(true, self, {}, {descendant}), false, true},
        {"job and its child", snapshotOf(true, self, {self}, {descendant}), false, true},
        {"a foreign process listens", snapshotOf(true, self, {foreign}), false, false},
        {"one foreign listener among owned ones", snapshotOf(true, self, {self, foreign}), false, false},
        {"the job's parent is not its descendant", snapshotOf(true, descendant, {self}), false, false},
        {"nothing listens", snapshotOf(true, self, {}), false, false},
        {"job has no process", snapshotOf(true, std::nullopt, {self}), false, false},
    };
    for (const auto& item : cases) {
        // Passing true accepts no process but servicePID itself; false on the next line also
        // accepts processes below it in the tree.
        EXPECT_EQ(launchdOwnsListeners(item.snapshot, true), item.direct) << item.name;
        EXPECT_EQ(launchdOwnsListeners(item.snapshot, false), item.throughDescendants) << item.name;
    }
}

struct AdoptableCase {
    const char* name;
    OwnershipSnapshot snapshot;
    std::string refusal;  // empty: allowed
};

// Compares whole refusal texts, because several states are refused and the text is what tells
// which rule applied.
TEST_F(OwnershipDecisionTest, AdoptableOwnershipAllowsOnlyAnOwnedOrIdleServer) {
    using enum LaunchAgentKind;
    // The cases name this process as the job, so a listener in its child is owned only through
    // descent. That such a case is allowed shows that adoption does not demand a direct listener.
    const pid_t owned = child.pid();
    const std::string unknownInstallation =
        "The canonical LaunchAgent is owned by an unknown installation. Remove it manually before Kiv Control can "
        "proceed.";
    const std::string orphan =
        "Ports 3141/3143 are owned by a foreground or orphan server. Stop it manually before installing Kiv Control.";
    // Given only when the legacy job really owns the listener; with a foreign listener the same
    // job gets the mismatch text instead.
    const std::string legacyRunning =
        "Running legacy adoption is intentionally unsupported because it cannot provide an exact rollback "
        "generation. Stop the recognized legacy LaunchAgent first.";
    const std::string mismatch =
        "Listener ownership does not match the canonical LaunchAgent. Stop the conflicting process before continuing.";
    // Expected even though the listener descends from the loaded job: matching processes do not
    // make up for a LaunchAgent file that is absent or unknown.
    const std::string unknownOwner =
        "Ports 3141/3143 and the canonical LaunchAgent have an unknown owner. Kiv Control will not replace them.";
    // The first four cases have no listener. Among them an unknown file matters only once its job
    // is loaded: on disk alone it is allowed, loaded it is refused.
    const AdoptableCase cases[] = {
        {"idle, nothing loaded, unknown file on disk", snapshotOf(false, std::nullopt, {}, {}, unknown), ""},
        {"idle, unknown job loaded", snapshotOf(true, std::nullopt, {}, {}, unknown), unknownInstallation},
        {"idle, our job loaded", snapshotOf(true, self, {}, {}, kivControl), ""},
        {"idle, legacy job loaded", snapshotOf(true, self, {}, {}, knownLegacy), ""},
        {"listening, nothing loaded", snapshotOf(false, std::nullopt, {owned}, {}, kivControl), orphan},
        {"our job owns the listener", snapshotOf(true, self, {owned}, {}, kivControl), ""},
        {"running legacy job owns the listener", snapshotOf(true, self, {}, {owned}, knownLegacy), legacyRunning},
        {"our job, foreign listener", snapshotOf(true, self, {foreign}, {}, kivControl), mismatch},
        {"legacy job, foreign listener", snapshotOf(true, self, {foreign}, {}, knownLegacy), mismatch},
        {"our job without a process", snapshotOf(true, std::nullopt, {owned}, {}, kivControl), mismatch},
        {"loaded job, no file", snapshotOf(true, self, {owned}, {}, absent), unknownOwner},
        {"loaded job, unknown file", snapshotOf(true, self, {owned}, {}, unknown), unknownOwner},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(helperErrorOf([&] { assertAdoptableOwnership(item.snapshot, kOwnershipForInstall); }), item.refusal)
            << item.name;
    }
}

TEST(LegacyPlistMessage, NamesWhatTheFailedSwitchLeftBehind) {
    EXPECT_EQ(legacyPlistMessage(true),
              "The failed candidate was removed and the prior stopped legacy LaunchAgent was restored.");
    EXPECT_EQ(legacyPlistMessage(false),
              "No prior managed generation existed; the failed candidate was stopped and removed.");
}

// A helper whose HTTP server port is a loopback port this test listens on.
class PortsTest : public ::testing::Test {
protected:
    // The order of these members matters: the initializer of helper calls environmentWithPort(),
    // which reads home and server, and it also takes clock, so all three must be constructed
    // before it.
    TempHome home;
    ListeningSocket server;
    ManualHelperClock clock;
    KivControlHelper helper{environmentWithPort(), clock};

    Environment environmentWithPort() {
        Environment environment = home.environment();
        // Only the HTTP port is redirected. The HTTPS port stays 3143, so the expected messages
        // pair the kernel's chosen port with that fixed number.
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(server.port());
        return environment;
    }

    // The refusal names the port the helper reaches the server at, not the usual one.
    std::string portsNotClear() const {
        return "Ports " + std::to_string(server.port()) + "/3143 did not clear after the previous server stopped.";
    }
};

TEST_F(PortsTest, TheSnapshotNamesTheRefusedPortsAsConfigured) {
    // The fixture's server listens in this process with no job loaded, which is the state refused
    // as a foreground or orphan server.
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    EXPECT_EQ(snapshot.httpPort, server.port());
    EXPECT_EQ(helperErrorOf([&] { assertAdoptableOwnership(snapshot, kOwnershipForInstall); }),
              "Ports " + std::to_string(server.port()) +
                  "/3143 are owned by a foreground or orphan server. Stop it manually before installing Kiv Control.");
}

TEST_F(PortsTest, ListenerOwnersReadTheTestServerPortUnderTheHTTPKey) {
    // The key remains the usual HTTP port although the port looked at is server.port(), so code
    // that looks up kServerHTTPPort works under the override. The idle HTTPS port keeps its entry
    // with an empty set.
    EXPECT_EQ(listenerOwners(helper), (std::map<int, std::set<pid_t>>{{kServerHTTPPort, {getpid()}},
                                                                      {kServerHTTPSPort, {}}}));
}

TEST_F(PortsTest, WaitForPortsClearFailsAtItsDeadlineWhileAnythingListens) {
    // The two seconds pass on the manual clock alone: 8 sleeps of 0.25 s reach the deadline.
    EXPECT_EQ(helperErrorOf([&] { waitForPortsClear(helper, 2); }), portsNotClear());
    EXPECT_EQ(clock.sleeps(), 8) << "a pass every quarter second";
}

TEST_F(PortsTest, WaitForPortsClearReturnsAtOnceWhenNothingListens) {
    // Closes the socket but keeps the number, so server.port() still names the port the helper was
    // configured with.
    server.stop();
    waitForPortsClear(helper, 12);
    EXPECT_EQ(clock.sleeps(), 0);
}

// Waiting cannot free a port another user's program holds, and no server of this user's is still
// stopping there: a step that starts a server next fails at once naming that program, one that
// leaves the server stopped returns at once.
TEST_F(PortsTest, APortHeldByAnotherUserIsNeverWaitedFor) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    // The fixture's own socket has to go first, since the other user's listener binds the same
    // address and port.
    server.stop();
    const ListenerOfAnotherUser theirs("127.0.0.1", server.port());
    EXPECT_EQ(helperErrorOf([&] { waitForPortsClear(helper, 12); }),
              "Ports " + std::to_string(server.port()) +
                  "/3143 are held by a program of another user of this computer, which Kiv Control can neither "
                  "see nor stop. Ask that user to stop it before starting the Kiv server.");
    // Must return without throwing. The count below covers both calls, so neither the refusal nor
    // this return may have slept.
    waitForOwnServerToLetGo(helper, 12);
    EXPECT_EQ(clock.sleeps(), 0);
}

// Beside the user's own server, another user's program on an address the helper never reaches.
TEST_F(PortsTest, AnotherUserOnAnAddressTheHelperNeverReachesIsNoOwnerOfThePort) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    for (const char* address : {"::1", "127.0.0.2"}) {
        const ListenerOfAnotherUser theirs(address, server.port());
        const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
        EXPECT_FALSE(snapshot.anotherUserListens) << address;
        EXPECT_EQ(snapshot.allListenerPIDs(), std::set<pid_t>{getpid()}) << address;
    }
}

TEST_F(PortsTest, WaitForPortsClearWithoutTimeFailsWithoutLooking) {
    server.stop();
    // The ports are clear here, yet the call fails: with zero seconds the deadline has already
    // passed before the first look. With 12 seconds the same state returns at once.
    EXPECT_EQ(helperErrorOf([&] { waitForPortsClear(helper, 0); }), portsNotClear());
    EXPECT_EQ(clock.sleeps(), 0);
}

}  // namespace
