// Loading the agents into launchd: the exact launchctl runs and failure sentences against a
// stand-in that records them, then the real service manager running both agents under a test home.

#include "launch/service_loading.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "store/autostart_entry.h"
#include "files/full_disk.h"
#include "generation_fixture.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "verbs/manifest_making.h"
#include "support/helper_error_text.h"
#include "support/build_tree.h"

namespace fs = std::filesystem;

namespace {

// Records each run; "print" succeeds for a label marked loaded; a verb with a "fail-<verb>" file
// prints that file and exits 5.
const char* const kStandInLaunchctl =
    "#!/bin/sh\n"
    "dir=${0%/*}\n"
    "printf '%s\\n' \"$*\" >> \"$dir/calls\"\n"
    "if [ \"$1\" = print ]; then [ -f \"$dir/loaded-${2##*/}\" ] && exit 0; echo 'Could not find service'; exit 113; "
    "fi\n"
    "if [ -f \"$dir/fail-$1\" ]; then cat \"$dir/fail-$1\"; exit 5; fi\n"
    "exit 0\n";

const std::string kServer = "com.kiv.ziradez-ezoduv";
const std::string kRecovery = "com.kiv.glasses-control-recovery";

class LaunchctlRuns : public GenerationTest {
protected:
    void SetUp() override {
        writeFile(folder / "launchctl", kStandInLaunchctl);
        fs::permissions(folder / "launchctl", fs::perms::owner_all);
        helper->useServiceManager(ServiceManager(folder / "launchctl"));
        helper->ensureDirectories();
    }

    void markLoaded(const std::string& label) const { writeFile(folder / ("loaded-" + label), ""); }
    void failing(const std::string& verb) const { writeFile(folder / ("fail-" + verb), "Boom: " + verb); }
    // The login step's startup entry as kiv-launchd writes it at a load.
    void writeStartupEntry() const {
        fs::create_directories(autostartEntryPath(helper->home()).parent_path());
        writeFile(autostartEntryPath(helper->home()), autostartEntryText(kiv_build::launchdBinary).value());
    }

    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream file(folder / "calls");
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    const fs::path folder = home.path() / "launchctl";
    const std::string domain = "gui/" + std::to_string(getuid());
    const std::string server = domain + "/" + kServer;
    const std::string recovery = domain + "/" + kRecovery;
    const std::string serverPlist = helper->paths().plistURL().string();
    const std::string recoveryPlist = helper->paths().recoveryPlistURL().string();
};

struct RunCase {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> act;
    std::vector<std::string> calls;
    std::string message;
};

TEST_F(LaunchctlRuns, EachOperationRunsItsVerbsInOrderAndNamesItsFailure) {
    const std::vector<RunCase> cases = {
        {"load, not loaded",
         [] {},
         [&] { loadService(*helper, false); },
         {"enable " + server, "print " + server, "bootstrap " + domain + " " + serverPlist},
         ""},
        {"load, loaded",
         [&] { markLoaded(kServer); },
         [&] { loadService(*helper, false); },
         {"enable " + server, "print " + server, "kickstart " + server},
         ""},
        {"load, loaded, forced",
         [&] { markLoaded(kServer); },
         [&] { loadService(*helper, true); },
         {"enable " + server, "print " + server, "kickstart -k " + server},
         ""},
        {"load, enable fails",
         [&] { failing("enable"); },
         [&] { loadService(*helper, false); },
         {"enable " + server},
         "launchd could not enable Kiv: Boom: enable"},
        {"load, kickstart fails",
         [&] {
             markLoaded(kServer);
             failing("kickstart");
         },
         [&] { loadService(*helper, false); },
         {"enable " + server, "print " + server, "kickstart " + server},
         "launchd could not start Kiv: Boom: kickstart"},
        {"load, bootstrap fails",
         [&] { failing("bootstrap"); },
         [&] { loadService(*helper, false); },
         {"enable " + server, "print " + server, "bootstrap " + domain + " " + serverPlist},
         "launchd could not install Kiv: Boom: bootstrap"},
        {"unload, not loaded", [] {}, [&] { unloadService(*helper); }, {"print " + server}, ""},
        {"unload, loaded",
         [&] { markLoaded(kServer); },
         [&] { unloadService(*helper); },
         {"print " + server, "bootout " + server},
         ""},
        {"unload, bootout fails",
         [&] {
             markLoaded(kServer);
             failing("bootout");
         },
         [&] { unloadService(*helper); },
         {"print " + server, "bootout " + server},
         "launchd could not stop Kiv: Boom: bootout"},
        {"recovery, not loaded",
         [] {},
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery, "bootstrap " + domain + " " + recoveryPlist},
         ""},
        {"recovery, loaded",
         [&] { markLoaded(kRecovery); },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery, "bootout " + recovery,
          "bootstrap " + domain + " " + recoveryPlist},
         ""},
        {"recovery, loaded, unchanged",
         [&] {
             markLoaded(kRecovery);
             writeRecoveryLaunchAgent(*helper);
             writeStartupEntry();
         },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery},
         ""},
        // Loading it is what writes the login step's startup entry back.
        {"recovery, loaded, unchanged, the startup entry gone",
         [&] {
             markLoaded(kRecovery);
             writeRecoveryLaunchAgent(*helper);
         },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery, "bootout " + recovery,
          "bootstrap " + domain + " " + recoveryPlist},
         ""},
        {"recovery, enable fails",
         [&] { failing("enable"); },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery},
         "Could not enable the recovery controller: Boom: enable"},
        {"recovery, bootout fails",
         [&] {
             markLoaded(kRecovery);
             failing("bootout");
         },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery, "bootout " + recovery},
         "Could not refresh the recovery controller: Boom: bootout"},
        {"recovery, bootstrap fails",
         [&] { failing("bootstrap"); },
         [&] { installRecoveryLaunchAgent(*helper); },
         {"enable " + recovery, "print " + recovery, "bootstrap " + domain + " " + recoveryPlist},
         "Could not install the recovery controller: Boom: bootstrap"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<fs::path> leftovers;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "launchctl") leftovers.push_back(entry.path());
        }
        for (const auto& leftover : leftovers) fs::remove(leftover);
        fs::remove(helper->paths().recoveryPlistURL());
        fs::remove(autostartEntryPath(helper->home()));
        testCase.arrange();
        EXPECT_EQ(helperErrorOf(testCase.act), testCase.message);
        EXPECT_EQ(calls(), testCase.calls);
    }
}

// kiv-launchd tells a store that did not fit in the helper's advice: the failure is a full disk,
// which the restore at a switch, for one, tells in its own sentence.
TEST_F(LaunchctlRuns, AServiceManagerOutOfSpaceFailsAsAFullDisk) {
    const std::string output = "Bootstrap failed: 5: Input/output error\nkiv-launchd could not write /x/jobs/job.json. " +
                               std::string(kNoSpaceAdvice);
    writeFile(folder / "fail-bootstrap", output + "\n");
    try {
        loadService(*helper, false);
        ADD_FAILURE() << "the bootstrap did not fail";
    } catch (const FullDiskError& error) {
        EXPECT_EQ(std::string(error.what()), "launchd could not install Kiv: " + output);
    }
    failing("bootstrap");
    try {
        loadService(*helper, false);
    } catch (const std::exception& error) {
        EXPECT_FALSE(isFullDisk(error)) << error.what();
    }
}

TEST_F(LaunchctlRuns, TheRecoveryAgentIsWrittenBeforeLaunchdIsAsked) {
    failing("enable");
    EXPECT_NE(helperErrorOf([&] { installRecoveryLaunchAgent(*helper); }), "");
    writeFile(helper->paths().stableHelper(), "#!/bin/sh\n");
    EXPECT_TRUE(recoveryLaunchAgentValid(*helper));
}

// --- The real service manager --------------------------------------------------------------------

class LaunchdAgents : public GenerationTest {
protected:
    void SetUp() override {
        helper->useServiceManager(ServiceManager(kiv_build::launchdBinary));
        helper->ensureDirectories();
    }

    void TearDown() override {
        // A job left loaded would outlive its home folder.
        if (serviceLoaded(*helper)) bootoutService(*helper, serviceTarget(*helper), "cleanup: ");
        if (recoveryServiceLoaded(*helper)) bootoutService(*helper, recoveryServiceTarget(*helper), "cleanup: ");
    }

    // The file's content once it holds `lines` lines, or what it holds after 10 seconds.
    std::string awaitLines(const fs::path& file, size_t lines) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string content = readFile(file);
        while (std::count(content.begin(), content.end(), '\n') < static_cast<long>(lines) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            content = readFile(file);
        }
        return content;
    }
};

TEST_F(LaunchdAgents, TheRecoveryAgentRunsTheStableCopyAtEveryInstall) {
    writeFile(helper->paths().stableHelper(), "#!/bin/sh\necho \"$* $HOME\" >> \"$HOME/recovery-ran\"\n");
    fs::permissions(helper->paths().stableHelper(), fs::perms::owner_all);
    const std::string line = "reconcile-automatic " + home.path().string() + "\n";

    installRecoveryLaunchAgent(*helper);
    EXPECT_TRUE(recoveryServiceLoaded(*helper));
    EXPECT_EQ(awaitLines(home.path() / "recovery-ran", 1), line);

    // The file on disk changed since the load: booted out and loaded afresh, it runs again at once.
    writeFile(helper->paths().recoveryPlistURL(), "changed since the load");
    installRecoveryLaunchAgent(*helper);
    EXPECT_TRUE(recoveryServiceLoaded(*helper));
    EXPECT_EQ(awaitLines(home.path() / "recovery-ran", 2), line + line);
}

// Nothing to refresh, nothing is written and the loaded job is kept: on a full disk the reload
// would boot the job out and then fail to load it again, and no check would run any more.
TEST_F(LaunchdAgents, AnUnchangedRecoveryAgentStaysLoadedAsItIs) {
    writeFile(helper->paths().stableHelper(), "#!/bin/sh\necho ran >> \"$HOME/recovery-ran\"\n");
    fs::permissions(helper->paths().stableHelper(), fs::perms::owner_all);
    installRecoveryLaunchAgent(*helper);
    EXPECT_EQ(awaitLines(home.path() / "recovery-ran", 1), "ran\n");
    const auto written = fs::last_write_time(helper->paths().recoveryPlistURL());
    // Each load has a supervisor of its own.
    const fs::path record = home.path() / ".kiv-launchd" / "jobs" / (kRecovery + ".json");
    const auto supervisorOfLoad = [&] { return nlohmann::json::parse(readFile(record)).at("supervisor"); };
    const auto loadedWith = supervisorOfLoad();

    installRecoveryLaunchAgent(*helper);
    EXPECT_TRUE(recoveryServiceLoaded(*helper));
    EXPECT_EQ(fs::last_write_time(helper->paths().recoveryPlistURL()), written);
    EXPECT_EQ(supervisorOfLoad(), loadedWith) << "the job was loaded anew";
}

TEST_F(LaunchdAgents, TheServerAgentStartsTheGenerationUnderItsNodeAndStopsAgain) {
    const fs::path folder = makeGeneration("6.29.0-abc");
    const GenerationRecord generation = verifyGeneration(*helper, folder, "6.29.0", integrityOf(folder));
    const RuntimeManifest manifest = makeManifest(*helper, generation, std::nullopt, std::nullopt, std::nullopt);
    writeLaunchAgent(*helper, manifest);
    const RuntimePaths layout = runtimePaths(folder);

    loadService(*helper, false);
    EXPECT_TRUE(serviceLoaded(*helper));
    EXPECT_EQ(awaitLines(home.path() / "server-ran", 1),
              "--import " + layout.tsx.string() + " " + layout.server.string() + "\n");
    EXPECT_EQ(loadedEnvironmentValue(*helper, "KIV_GLASSES_APP_DIR"), layout.root.string());
    EXPECT_EQ(loadedEnvironmentValue(*helper, "KIV_SERVER_GENERATION_ID"), manifest.generationID);

    loadService(*helper, false);  // loaded already: started again, never bootstrapped twice
    EXPECT_TRUE(serviceLoaded(*helper));

    unloadService(*helper);
    EXPECT_FALSE(serviceLoaded(*helper));
    EXPECT_TRUE(fs::exists(helper->paths().plistURL()));
    unloadService(*helper);
}

}  // namespace
