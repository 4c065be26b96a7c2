// The whole road of an application update in a test home, as the application drives it: stage
// from a file-URL feed, hand over to the detached swap while the app still runs, quit, and clear
// the staged record at the next launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "records/record_file.h"
#include "running_stand_in_app.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "test_update_signing.h"
#include "update_archives.h"

namespace fs = std::filesystem;

namespace {

// Runs the helper once and parses its standard output as one JSON document. Empty output becomes a
// null value instead of a parse exception, so an indexed comparison on the returned value fails as
// an ordinary expectation and shows what was received.
nlohmann::json updateRoadReply(const Arguments& arguments, const Environment& environment) {
    const ProgramRun run = runHelper(arguments, environment);
    return run.standardOutput.empty() ? nlohmann::json() : nlohmann::json::parse(run.standardOutput);
}

// The session a process belongs to (field 6 of its stat line); 0 when it cannot be read.
pid_t updateSessionOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the program's name in parentheses, and that name may itself hold blanks
    // and parentheses, so the fields are counted from the last ')'. With "412 (a (b)) S 1 412
    // 412", the text after the bracket and its blank is "S 1 412 412": state, parent, group,
    // session.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string state, parent, group;
    pid_t session = 0;
    fields >> state >> parent >> group >> session;
    return session;
}

TEST(UpdateRoad, InstallReplacesTheRunningAppsFolderOnceItQuitsAndTheNextLaunchCompletes) {
    TempHome home;
    const Environment environment = updateTestEnvironment(home);
    const fs::path updates = home.path() / "Library/Application Support/Kiv Control/updates";
    const fs::path live = home.path() / "Applications/Kiv Control";
    const fs::path log = home.path() / "Library/Logs/Kiv Glasses/control.log";
    writeSignedControlAppFolder(live, "1.0.0", 7);
    const fs::path archive = home.path() / "published/update.tar.gz";
    fs::create_directories(archive.parent_path());
    // The archive is written before the feed, because testFeedFor describes the archive found at
    // this path.
    writeTestArchive(archive, signedControlAppEntries("2.0.0", 8));
    writeFile(home.path() / "published/appcast.json", testFeedFor(archive, "2.0.0", 8).dump());
    RunningStandInApp app(live);
    ASSERT_TRUE(app.started());
    const Arguments identity{"--current-version", "1.0.0", "--current-build", "7"};
    Arguments stage{"stage-app-update", "--live-bundle", live.string(), "--appcast-url",
                    "file://" + (home.path() / "published/appcast.json").string()};
    stage.insert(stage.end(), identity.begin(), identity.end());
    // The live folder is given here with a trailing slash, while the reply is expected to name it
    // without one.
    Arguments apply{"apply-app-update", "--detach", "--live-bundle", live.string() + "/"};
    apply.insert(apply.end(), identity.begin(), identity.end());

    ASSERT_EQ(updateRoadReply(stage, environment)["details"]["reason"], "staged");
    const auto handedOver = updateRoadReply(apply, environment);
    // Fatal on purpose of order: the process number read below exists only in a reply that reports
    // the handover.
    ASSERT_EQ(handedOver["message"], "detached");
    EXPECT_EQ(handedOver["details"]["liveBundle"], live.string());
    const pid_t swap = handedOver["details"]["pid"].get<pid_t>();
    // A process leads its session when the session number equals its own process number, which is
    // what setsid gives. Outside the app's session, the swap is not tied to that session's end.
    EXPECT_EQ(updateSessionOf(swap), swap) << "the swap leads a session of its own";
    // Something that must not happen cannot be polled for, so the test allows a fixed second and a
    // half in which a swap that failed to wait could show itself. The checks after it expect no
    // success record and build 7 still in place.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(updates / "success.json")) << "the swap waits while the app runs";
    EXPECT_EQ(installedBuildOf(live), "7");

    app.quit();

    ASSERT_TRUE(updateFileAppearsWithin(updates / "success.json", 30)) << readFile(log);
    // The success record can appear while the swap process is still finishing, so the folders are
    // examined only after that process has ended.
    waitForDetachedSwapToEnd(swap);
    EXPECT_EQ(installedBuildOf(live), "8");
    // The replaced application is kept whole under "previous", with its build number recorded
    // beside it.
    EXPECT_EQ(installedBuildOf(updates / "previous/Kiv Control"), "7");
    EXPECT_EQ((*readJSONFile(updates / "previous/version.json"))["build"], 7);
    EXPECT_FALSE(fs::exists(updates / "8/extract/Kiv Control")) << "the staged folder took the installed one's place";
    EXPECT_FALSE(fs::exists(live.parent_path() / ".Kiv Control.kiv-update"));
    EXPECT_NE(readFile(log).find("Installed Kiv Control 2.0.0"), std::string::npos);
    // This swap runs without --detach, so its own outcome is the reply. The staged folder has
    // already been moved into place, so there is nothing left to install.
    EXPECT_EQ(updateRoadReply({"apply-app-update", "--swap", "--live-bundle", live.string()}, environment)["message"],
              "The staged update is missing.");

    // The next launch reports the new identity, 2.0.0 build 8, which matches the staged record.
    // That match is expected to answer "complete" and to leave no pending record behind.
    const auto completed =
        updateRoadReply({"complete-app-update", "--current-version", "2.0.0", "--current-build", "8"}, environment);
    EXPECT_EQ(completed["details"]["reason"], "complete");
    EXPECT_FALSE(fs::exists(updates / "pending.json"));
}

}  // namespace
