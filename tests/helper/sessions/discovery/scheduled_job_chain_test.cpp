// One real chain: a kiv-launchd job runs a script that starts a sleeping claude stand-in, and the
// session registry names the stand-in's process; the live row is marked as that job's run.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "launch/launchd_control.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/scheduled_job_origin.h"
#include "support/temp_home.h"
#include "support/build_tree.h"
#include "platform/platform_service_manager.h"

namespace {

// The job's name in the annotated row is derived from this label: "meeting-watcher" becomes
// "Meeting watcher".
constexpr const char* kWatcherLabel = "com.kiv.meeting-watcher";

void writeExecutable(const std::filesystem::path& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Gives each test its own home and a helper that talks to the kiv-launchd binary from the build
// tree.
class ScheduledJobChain : public ::testing::Test {
protected:
    ScheduledJobChain() {
        helper.useServiceManager(ServiceManager(kiv_build::launchdBinary));
        helper.ensureDirectories();
    }
    ~ScheduledJobChain() override {
        // A job left loaded would outlive its home folder.
        try {
            // Also runs after the test that never started the job. An exception must not leave a
            // destructor, which is implicitly noexcept, or the whole test program would terminate.
            launchctl(helper, {"bootout", serviceManager(helper).serviceTarget(kWatcherLabel)});
        } catch (const std::exception&) {
        }
    }

    // Installs and starts the job, then returns the path where the script will write the pid. The
    // file may not exist yet on return, so the caller has to wait for it.
    std::filesystem::path startWatcherJob() {
        writeExecutable(home.path() / "bin" / "claude", "sleep 60");
        const auto script = home.path() / "watch_meetings.sh";
        // The pid is written to a temporary name and then renamed, so a reader that sees
        // claude.pid sees it complete. The final wait keeps the shell alive as the parent of the
        // process; without it the link from session to job would be lost.
        writeExecutable(script, "\"$1/bin/claude\" &\necho $! > \"$1/claude.pid.tmp\"\nmv \"$1/claude.pid.tmp\" \"$1/claude.pid\"\nwait");
        // The home folder comes after the script path and so reaches the script as $1.
        PropertyListArray arguments{{std::string("/bin/sh")}, {script.string()}, {home.path().string()}};
        PropertyListDictionary agent{{"Label", {std::string(kWatcherLabel)}},
                                     {"ProgramArguments", {arguments}},
                                     {"RunAtLoad", {true}}};
        const auto plist = helper.paths().plistURL().parent_path() / (std::string(kWatcherLabel) + ".plist");
        writeFile(plist, serializePropertyList({agent}, PropertyListFormat::xml).value());
        bootstrapService(helper, plist, "launchd could not start the watcher: ");
        return home.path() / "claude.pid";
    }

    TempHome home;
    KivControlHelper helper{home.environment()};
};

TEST_F(ScheduledJobChain, ALiveRowStartedByAKivJobReadsAsItsRun) {
    const auto pidFile = startWatcherJob();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Polls every 20 ms for up to 15 seconds, well within the 60 seconds that the started process
    // sleeps.
    while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(pidFile));
    const std::string sessionId = fixtureUUID('7');
    writeFile(home.path() / ".claude" / "sessions" / "1.json",
              nlohmann::json{{"sessionId", sessionId}, {"pid", std::stoi(readFile(pidFile))}}.dump());

    // The row carries just the first 8 characters of the id while the registry holds the full one,
    // so the match has to work by prefix.
    const std::vector<SessionRow> rows{{{"id", sessionId.substr(0, 8)}, {"provider", "claude"}, {"alive", true}}};
    const auto annotated = annotatedScheduledJobs(helper, rows, home.path(), {});
    ASSERT_EQ(annotated.size(), 1u);
    EXPECT_EQ(annotated[0].value("origin", ""), "job");
    EXPECT_EQ(annotated[0].value("jobLabel", ""), "Meeting watcher");
    EXPECT_EQ(annotated[0].value("jobScript", ""), "watch_meetings.sh");
}

TEST_F(ScheduledJobChain, NothingLiveAndNoRememberedJobCostsNothing) {
    const std::vector<SessionRow> rows{{{"id", "abc"}, {"provider", "claude"}, {"alive", false}}};
    // With no live row and no earlier rows to draw on, the rows come back unchanged.
    EXPECT_EQ(annotatedScheduledJobs(helper, rows, home.path(), {}), rows);
}

}  // namespace
