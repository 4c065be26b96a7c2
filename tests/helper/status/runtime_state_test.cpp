// The runtime-state rules in their order of precedence, on snapshots of real processes so that
// launchd's ownership of the listeners is judged as on a live machine.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "verbs/runtime_state.h"
#include "support/temp_home.h"

namespace {

using enum LaunchAgentKind;
using RS = RuntimeState;

// A child of the test: a process below the test process in the tree.
class SleepingChild {
public:
    // posix_spawn does no PATH search, so the program is named by its full path, and argv needs
    // writable char arrays, hence the two local copies. After a failed spawn the pid is set back
    // to -1, the value that the destructor and the test's ASSERT_GT both read as "no child".
    SleepingChild() {
        char program[] = "/bin/sleep";
        char seconds[] = "30";
        char* argv[] = {program, seconds, nullptr};
        if (posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    // The guard matters: kill with -1 would signal every process this user may signal. The waitpid
    // after SIGKILL reaps the child, so no zombie stays in the process tree for later tests.
    ~SleepingChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Builds a snapshot in which only the HTTP port can have listeners; the HTTPS port is listed with
// an empty set. Fields without a parameter, such as launchAgentFileLost, keep their defaults until
// a test sets them.
OwnershipSnapshot snapshot(bool loaded, std::optional<pid_t> service, std::set<pid_t> listeners,
                           LaunchAgentKind kind) {
    OwnershipSnapshot result;
    result.serviceLoaded = loaded;
    result.servicePID = service;
    result.listeners = {{kServerHTTPPort, std::move(listeners)}, {kServerHTTPSPort, {}}};
    result.launchAgentKind = kind;
    return result;
}

struct Case {
    const char* name;
    OwnershipSnapshot snapshot;
    RuntimeStateFacts facts;
    RuntimeState expected;
};

// Runs each row through classifyRuntimeState with one snapshot and one set of facts. Several rows
// differ from a neighbour in a single input, which shows which rule comes first.
TEST(RuntimeStateRules, FirstMatchingRuleDecides) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 0);
    // Three live processes with a known relation: the test itself plays the job's process, the
    // child sits below it in the tree, and the parent is a process outside the job. Invented
    // numbers would not do, because ownership is judged on the real process tree.
    const pid_t self = getpid();
    const pid_t below = child.pid();
    const pid_t foreign = getppid();
    const RuntimeStateFacts none{};
    const RuntimeStateFacts inPlace{.inPlace = true};
    // Facts not named in these initializers keep their default values, so each constant states
    // only what is special about it.
    const RuntimeStateFacts inPlaceReady{.inPlace = true, .providersReady = true, .healthAnswered = true};
    const RuntimeStateFacts manifest{.manifestPresent = true};
    const RuntimeStateFacts answered{.healthAnswered = true};
    const RuntimeStateFacts contract{.lifecycleContract = true, .healthAnswered = true};
    const RuntimeStateFacts healthy{.lifecycleContract = true, .acceptingAdmissions = true, .providersReady = true,
                                    .healthAnswered = true};
    // The next three sets each switch off one fact of a healthy server, so a row that turns from
    // managedHealthy to managedDegraded can be put down to that fact alone.
    RuntimeStateFacts draining = healthy;
    draining.acceptingAdmissions = false;
    RuntimeStateFacts noContract = healthy;
    noContract.lifecycleContract = false;
    RuntimeStateFacts providersMissing = healthy;
    providersMissing.providersReady = false;

    // Our own job, known by the generation it runs while the file it was loaded from is gone.
    OwnershipSnapshot agentFileGone = snapshot(true, self, {self}, kivControl);
    agentFileGone.launchAgentFileLost = true;

    // Precedence shows in pairs. A loaded knownLegacy job without a listener is legacyStopped with
    // no facts, but plain stopped once inPlace is set, so the in-place rule is asked first. A
    // listening child is an ownerConflict for kivControl and a legacyService for knownLegacy,
    // although job, listener and facts are the same.
    const Case cases[] = {
        {"nothing at all", snapshot(false, {}, {}, absent), none, RS::notInstalled},
        {"a manifest and nothing running", snapshot(false, {}, {}, absent), manifest, RS::stopped},
        {"in place, nothing listens, even for a legacy agent", snapshot(true, self, {}, knownLegacy), inPlace, RS::stopped},
        {"in place, providers ready", snapshot(false, {}, {foreign}, unknown), inPlaceReady, RS::managedInPlace},
        {"in place, no health", snapshot(true, self, {self}, knownLegacy), inPlace, RS::managedDegraded},
        {"legacy agent loaded but not listening", snapshot(true, self, {}, knownLegacy), none, RS::legacyStopped},
        {"a loaded job with a process but no listener", snapshot(true, self, {}, absent), manifest, RS::managedDegraded},
        {"a loaded job without a process", snapshot(true, {}, {}, kivControl), manifest, RS::stopped},
        {"a listener without a job that answers", snapshot(false, {}, {foreign}, absent), answered, RS::legacyForeground},
        {"a listener without a job claiming the contract", snapshot(false, {}, {foreign}, kivControl), contract,
         RS::ownerConflict},
        {"a silent listener without a job", snapshot(false, {}, {foreign}, absent), none, RS::ownerConflict},
        {"our job, a foreign listener", snapshot(true, self, {foreign}, kivControl), healthy, RS::ownerConflict},
        {"our job, its child listens", snapshot(true, self, {below}, kivControl), healthy, RS::ownerConflict},
        {"a legacy job whose child listens", snapshot(true, self, {below}, knownLegacy), healthy, RS::legacyService},
        {"an unknown agent owning its listener", snapshot(true, self, {self}, unknown), healthy, RS::ownerConflict},
        {"an absent agent owning its listener", snapshot(true, self, {self}, absent), healthy, RS::ownerConflict},
        {"ours, accepting, ready, contract 2", snapshot(true, self, {self}, kivControl), healthy, RS::managedHealthy},
        {"ours, draining", snapshot(true, self, {self}, kivControl), draining, RS::managedDegraded},
        {"ours, contract 1", snapshot(true, self, {self}, kivControl), noContract, RS::managedDegraded},
        {"ours, providers missing", snapshot(true, self, {self}, kivControl), providersMissing, RS::managedDegraded},
        {"ours, healthy, its agent file gone", agentFileGone, healthy, RS::managedDegraded},
    };
    // All rows share this one assertion, so the row's name in the message is what tells them apart
    // on failure.
    for (const auto& item : cases) {
        EXPECT_EQ(rawValue(classifyRuntimeState(item.snapshot, item.facts)), rawValue(item.expected)) << item.name;
    }
}

TEST(RuntimeStateFacts, ReadTheRepliesAndTheRecords) {
    TempHome home;
    Environment environment = home.environment();
    environment["PATH"] = (home.path() / "no-tools").string();  // no claude or codex to expect
    KivControlHelper helper(environment);
    EXPECT_FALSE(inPlaceActive(helper));
    // An ofstream does not create folders and fails silently, so without this line the file would
    // be missing and the next check would fail.
    std::filesystem::create_directories(helper.paths().inPlaceURL().parent_path());
    std::ofstream(helper.paths().inPlaceURL()) << "not even JSON";
    EXPECT_TRUE(inPlaceActive(helper)) << "any in-place file counts";

    // std::in_place builds the json directly inside the optional, which keeps the implicit
    // conversions of nlohmann::json out of the choice of constructor.
    const std::optional<nlohmann::json> accepting(
        std::in_place, nlohmann::json{{"managed", true}, {"contractVersion", 2}, {"lifecycle", {{"state", "accepting"}}}});
    const std::optional<nlohmann::json> cursorOnly(
        std::in_place, nlohmann::json{{"status", "ok"}, {"server", "ok"}, {"features", {{"cursor", true}}}});
    auto facts = runtimeStateFacts(helper, false, true, accepting, cursorOnly);
    EXPECT_TRUE(facts.lifecycleContract);
    EXPECT_TRUE(facts.acceptingAdmissions);
    EXPECT_TRUE(facts.healthAnswered);
    EXPECT_TRUE(facts.providersReady) << "cursor alone is an available provider";

    // Contract version 1 without a lifecycle object clears both lifecycle facts, even though the
    // reply says it is managed. A health status of "ok" that lists no features does not make the
    // providers ready either.
    facts = runtimeStateFacts(helper, false, true, nlohmann::json{{"managed", true}, {"contractVersion", 1}},
                              nlohmann::json{{"status", "ok"}});
    EXPECT_FALSE(facts.lifecycleContract);
    EXPECT_FALSE(facts.acceptingAdmissions);
    EXPECT_FALSE(facts.providersReady);
    EXPECT_FALSE(runtimeStateFacts(helper, false, false, std::nullopt, std::nullopt).healthAnswered);
}

}  // namespace
