// The ownership snapshot against the real service manager: a server job bootstrapped under a test
// home listens on the helper's test port, and the snapshot must show it loaded, its process, its
// listener and who owns it, then nothing once it is booted out; one print of the domain must tell
// what the separate queries tell.

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <vector>
#include <gtest/gtest.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "generations/generation_layout.h"
#include "frame/property_list.h"
#include "ownership_test_support.h"
#include "launch/launchctl_output.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "support/temp_home.h"
#include "support/build_tree.h"
#include "support/run_program.h"

namespace {

class LaunchdOwnershipTest : public ::testing::Test {
protected:
    TempHome home;
    const int port = freeLoopbackPort();
    KivControlHelper helper{environmentWithPort()};

    void SetUp() override {
        helper.useServiceManager(ServiceManager(kiv_build::launchdBinary));
        helper.ensureDirectories();
        std::ofstream(helper.paths().support() / "server.js")
            << "require('net').createServer(() => {}).listen(Number(process.env.KIV_TEST_PORT), '127.0.0.1');\n";
    }

    void TearDown() override {
        // A job left loaded would outlive its home folder; booting out an unloaded one only fails.
        launchctl(helper, {"bootout", serviceTarget(helper)});
        launchctl(helper, {"bootout", recoveryServiceTarget(helper)});
    }

    Environment environmentWithPort() const {
        Environment environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port);
        return environment;
    }

    // `appDirectory` is the package root the job runs, as the helper names it in the job's environment.
    void writeServerPlist(const std::vector<std::string>& programArguments, const std::string& appDirectory = "") {
        PropertyListArray arguments;
        for (const auto& argument : programArguments) arguments.push_back({argument});
        PropertyListDictionary variables{{"KIV_TEST_PORT", {std::to_string(port)}},
                                         {"KIV_PROFILE_PATH", {std::string("/profiles/test profile")}}};
        if (!appDirectory.empty()) variables["KIV_GLASSES_APP_DIR"] = {appDirectory};
        PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::label)}},
                                     {"ProgramArguments", {arguments}},
                                     {"EnvironmentVariables", {variables}},
                                     {"RunAtLoad", {true}}};
        std::ofstream(helper.paths().plistURL()) << serializePropertyList({agent}, PropertyListFormat::xml).value();
    }

    // Bootstraps a recovery job that only sleeps.
    void loadRecoveryJob() {
        PropertyListArray arguments{{std::string("/bin/sleep")}, {std::string("30")}};
        PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::recoveryLabel)}},
                                     {"ProgramArguments", {arguments}},
                                     {"RunAtLoad", {true}}};
        const auto plist = home.path() / "recovery.plist";
        std::ofstream(plist) << serializePropertyList({agent}, PropertyListFormat::xml).value();
        bootstrapService(helper, plist, "launchd could not install the recovery job: ");
    }

    std::string serverScript() const { return (helper.paths().support() / "server.js").string(); }

    // Bootstraps the server job and waits until something listens on the test port.
    OwnershipSnapshot startServer() {
        bootstrapService(helper, helper.paths().plistURL(), "launchd could not install Kiv: ");
        EXPECT_TRUE(eventually([&] { return !listenerOwners(helper).at(kServerHTTPPort).empty(); }, 10));
        return ownershipSnapshot(helper);
    }
};

TEST_F(LaunchdOwnershipTest, AServerJobThatListensItselfIsOwnedDirectly) {
    writeServerPlist({"/usr/bin/node", serverScript()});
    OwnershipSnapshot before = ownershipSnapshot(helper);
    EXPECT_FALSE(before.serviceLoaded);
    EXPECT_EQ(before.servicePID, std::nullopt);
    EXPECT_TRUE(before.allListenerPIDs().empty());
    EXPECT_EQ(before.launchAgentKind, LaunchAgentKind::kivControl);

    OwnershipSnapshot running = startServer();
    ASSERT_TRUE(running.serviceLoaded);
    ASSERT_TRUE(running.servicePID.has_value());
    EXPECT_EQ(running.listeners.at(kServerHTTPPort), std::set<pid_t>{*running.servicePID});
    EXPECT_TRUE(running.listeners.at(kServerHTTPSPort).empty());
    EXPECT_TRUE(launchdOwnsListeners(running, true));
    EXPECT_NO_THROW(assertAdoptableOwnership(running, kOwnershipForInstall));
    EXPECT_EQ(loadedEnvironmentValue(helper, "KIV_PROFILE_PATH"), "/profiles/test profile");
    EXPECT_EQ(loadedEnvironmentValue(helper, "KIV_NOT_SET"), std::nullopt);

    bootoutService(helper, serviceTarget(helper), "launchd could not stop Kiv: ");
    waitForPortsClear(helper, 10);
    OwnershipSnapshot after = ownershipSnapshot(helper);
    EXPECT_FALSE(after.serviceLoaded);
    EXPECT_EQ(after.servicePID, std::nullopt);
    EXPECT_TRUE(after.allListenerPIDs().empty());
}

// The agent file removed while its job serves: the job is still our own when it runs the active
// manifest's generation, and is taken over as our own (its file written again by Repair); a job
// that runs anything else stays of unknown owner.
TEST_F(LaunchdOwnershipTest, AJobWhoseAgentFileIsGoneIsOursOnlyWhenItRunsTheActiveGeneration) {
    const std::filesystem::path generation = helper.paths().generations() / "6.30.0-0123456789ab";
    saveManifest(helper, RuntimeManifest{.version = "6.30.0",
                                         .generationPath = generation.string(),
                                         .installedAt = "2026-05-01T09:30:00Z",
                                         .previousVersions = {}});
    for (const bool ours : {true, false}) {
        const std::filesystem::path runs = ours ? generation : helper.paths().generations() / "6.29.0-ba9876543210";
        writeServerPlist({"/usr/bin/node", serverScript()}, runtimePaths(runs).root.string());
        startServer();
        std::filesystem::remove(helper.paths().plistURL());

        const OwnershipSnapshot gone = ownershipSnapshot(helper);
        EXPECT_EQ(gone.launchAgentKind, ours ? LaunchAgentKind::kivControl : LaunchAgentKind::absent) << ours;
        EXPECT_EQ(gone.launchAgentFileLost, ours);
        if (ours) {
            EXPECT_NO_THROW(assertAdoptableOwnership(gone, kOwnershipForRepair));
        } else {
            EXPECT_THROW(assertAdoptableOwnership(gone, kOwnershipForRepair), HelperError);
        }
        bootoutService(helper, serviceTarget(helper), "launchd could not stop Kiv: ");
        waitForPortsClear(helper, 10);
    }
}

TEST_F(LaunchdOwnershipTest, AServerStartedByTheJobsShellIsOwnedOnlyThroughDescendants) {
    // The trailing command keeps the shell alive as the job's own process.
    writeServerPlist({"/bin/sh", "-c", "/usr/bin/node '" + serverScript() + "'; exit 0"});
    OwnershipSnapshot running = startServer();
    ASSERT_TRUE(running.servicePID.has_value());
    ASSERT_FALSE(running.allListenerPIDs().empty());
    EXPECT_FALSE(running.allListenerPIDs().contains(*running.servicePID));
    EXPECT_FALSE(launchdOwnsListeners(running, true));
    EXPECT_TRUE(launchdOwnsListeners(running, false));
}

TEST_F(LaunchdOwnershipTest, DisablingIsRecordedInTheDomain) {
    EXPECT_FALSE(serviceDisabled(helper));
    setServiceEnabled(helper, false);
    EXPECT_TRUE(serviceDisabled(helper));
    setServiceEnabled(helper, true);
    EXPECT_FALSE(serviceDisabled(helper));
    EXPECT_FALSE(recoveryServiceLoaded(helper));
}

TEST_F(LaunchdOwnershipTest, OnePrintOfTheDomainAgreesWithEachQuestionAskedAlone) {
    auto expectAgreement = [&](const char* state) {
        const DomainReading reading = readDomain(helper);
        const ServiceReading service = readService(reading.serverPrint);
        EXPECT_EQ(service.loaded, serviceLoaded(helper)) << state;
        EXPECT_EQ(service.pid, servicePID(helper)) << state;
        EXPECT_EQ(reading.serverDisabled, serviceDisabled(helper)) << state;
        EXPECT_EQ(reading.recoveryLoaded, recoveryServiceLoaded(helper)) << state;
        return reading;
    };
    writeServerPlist({"/usr/bin/node", serverScript()});
    EXPECT_FALSE(expectAgreement("nothing loaded").serverPrint);

    startServer();
    setServiceEnabled(helper, false);
    loadRecoveryJob();
    const DomainReading everything = expectAgreement("server and recovery loaded, server disabled");
    ASSERT_TRUE(everything.serverPrint);
    EXPECT_TRUE(readService(everything.serverPrint).pid.has_value());
    EXPECT_EQ(printedEnvironmentValue(everything.serverPrint->output, "KIV_PROFILE_PATH"), "/profiles/test profile");
    EXPECT_TRUE(everything.serverDisabled);
    EXPECT_TRUE(everything.recoveryLoaded);
}

// Descriptors this process holds for as long as it lives, as a busy desktop's other programs hold
// theirs: `count` more copies of standard input, within a limit raised for them where it allows.
class HeldDescriptors {
public:
    explicit HeldDescriptors(int count) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        raised_ = limit;
        raised_.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, count + 1024));
        ::setrlimit(RLIMIT_NOFILE, &raised_);
        before_ = limit;
        for (int made = 0; made < count; ++made) {
            const int copy = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
            if (copy < 0) break;
            held_.push_back(copy);
        }
    }
    ~HeldDescriptors() {
        for (const int descriptor : held_) ::close(descriptor);
        ::setrlimit(RLIMIT_NOFILE, &before_);
    }
    HeldDescriptors(const HeldDescriptors&) = delete;
    HeldDescriptors& operator=(const HeldDescriptors&) = delete;
    std::size_t count() const { return held_.size(); }

private:
    rlimit before_{};
    rlimit raised_{};
    std::vector<int> held_;
};

// What the status costs does not grow with the descriptors of the machine's other programs: the
// listener is looked for among the job's processes, where it is, so a run of the helper follows
// (readlinkat) far fewer descriptor links than another program of this user holds; counted from
// outside by strace.
TEST_F(LaunchdOwnershipTest, TheStatusLooksForTheJobsListenerWithoutReadingEveryDescriptor) {
    constexpr const char* kStrace = "/usr/bin/strace";
    if (!std::filesystem::exists(kStrace)) GTEST_SKIP() << "strace is not installed here";
    // A server that answers at once, so that the status waits for no health answer.
    const std::filesystem::path answering = helper.paths().support() / "answering-server.js";
    std::ofstream(answering) << "require('http').createServer((request, response) => response.writeHead(404).end())"
                                ".listen(Number(process.env.KIV_TEST_PORT), '127.0.0.1');\n";
    writeServerPlist({"/usr/bin/node", answering.string()});
    startServer();
    if (!listenerOwners(helper).at(kServerHTTPSPort).empty()) GTEST_SKIP() << "something listens on port 3143";
    const HeldDescriptors held(5000);
    ASSERT_GE(held.count(), 2000u) << "this process may not hold enough descriptors";

    const std::filesystem::path trace = home.path() / "status.trace";
    const ProgramRun run = runProgram(kStrace, {"-f", "-qq", "-o", trace.string(), "-e", "trace=readlinkat",
                                                kiv_build::helperBinary, "status"},
                                      environmentWithPort());
    if (run.exitStatus != 0 && !std::filesystem::exists(trace)) GTEST_SKIP() << "strace cannot trace programs here";
    const std::string listener = "\"listenerPIDs\":[" + std::to_string(*ownershipSnapshot(helper).servicePID) + "]";
    EXPECT_NE(run.standardOutput.find(listener), std::string::npos) << "the reply names the job's listener";
    std::ifstream lines(trace);
    std::size_t links = 0;
    for (std::string line; std::getline(lines, line);) links += line.find("readlinkat(") != std::string::npos;
    EXPECT_LT(links, held.count() / 4) << "links followed by one status beside " << held.count() << " descriptors";
}

}  // namespace
