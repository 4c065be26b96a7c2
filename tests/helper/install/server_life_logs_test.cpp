// The server's logs and the helper's as a user may leave them, through an update or the minute's
// check end to end: a folder or a symbolic link where a log goes, a folder where its earlier file
// goes, a log this user may only write to. The update leaves the server serving, names what it
// moved out of a log's way, writes through no link, the check still runs, and every log stays
// bounded.

#include <sys/stat.h>

#include "kiv_common/bounded_log.h"
#include "server_life_rows.h"

namespace {

enum class LogObstacle { folder, symbolicLink, folderAtItsEarlierFile, writeOnly };

class LogRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    InstallRun serverLogAFolder() { return updateWith(serverLog(), LogObstacle::folder); }
    InstallRun serverLogASymbolicLink() { return updateWith(serverLog(), LogObstacle::symbolicLink); }
    InstallRun serverLogWithAFolderAtItsEarlierFile() { return updateWith(serverLog(), LogObstacle::folderAtItsEarlierFile); }
    InstallRun controlLogAFolder() { return updateWith(controlLog(), LogObstacle::folder); }
    InstallRun controlLogASymbolicLink() { return updateWith(controlLog(), LogObstacle::symbolicLink); }
    InstallRun controlLogWithAFolderAtItsEarlierFile() {
        return updateWith(controlLog(), LogObstacle::folderAtItsEarlierFile);
    }
    InstallRun controlLogWriteOnly() { return updateWith(controlLog(), LogObstacle::writeOnly); }
    // The newer release never gets local Whisper ready: the restore runs the previous server into
    // the log the candidate's load made way for, and its reply names what was moved.
    InstallRun serverLogAFolderBeforeABrokenRelease() {
        serveStagedGenerations(
            {{"versions", {{kNew, {{"rules", json::array({{{"path", "/api/health"},
                                                           {"json", lifecycle::whisperFailedHealth()}}})}}}}}});
        return updateWith(serverLog(), LogObstacle::folder, false);
    }

    // control.log made a folder once the jobs are loaded: the recovery job's next run, its output
    // on the null device and print saying why, still checks, and moves the folder aside; so the run
    // after it writes to control.log again, a file within its bound.
    InstallRun controlLogAFolderBeforeTheMinutesCheck() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        fs::remove(controlLog());
        fs::create_directories(controlLog() / "inside");
        const std::string unlogged = "\tlog problem = " + controlLog().string() +
                                     ": the job's standard output and error cannot go to a folder";
        const std::string checked = runTheMinutesCheck();
        EXPECT_NE(checked.find(unlogged), std::string::npos) << checked;
        EXPECT_TRUE(fs::exists(controlLog().string() + ".set-aside/inside")) << "the check left the folder in the log's way";
        EXPECT_FALSE(fs::exists(controlLog()));

        EXPECT_EQ(runTheMinutesCheck().find("log problem"), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(controlLog())));
        EXPECT_NE(readFile(controlLog()).find(kNothingToReconcile), std::string::npos) << readFile(controlLog());
        expectEveryLogBounded();
        return helperRun({"status"});
    }

private:
    fs::path serverLog() const { return helper().paths().serverLog(); }
    fs::path controlLog() const { return helper().paths().helperLog(); }
    fs::path elsewhere() const { return home.path() / "elsewhere.log"; }
    std::string shown(const fs::path& path) const { return helper().redactPath(path.string()); }

    // What a log at `log` is named for in the reply.
    std::string named(const fs::path& log) const {
        return log == serverLog() ? "the Kiv server's output" : "the Kiv Control log";
    }

    // The first install (of the staged releases the row served, unless `serve`), `obstacle` put at
    // `log` while the server serves, then the update, which ends as its row says.
    InstallRun updateWith(const fs::path& log, LogObstacle obstacle, bool serve = true) {
        if (!requireFirstInstall(serve)) return {};
        settleRecoveryAgent();
        const std::string fullLog(logRotationBytes + 1, 'x');
        switch (obstacle) {
        case LogObstacle::folder:
            fs::remove(log);
            fs::create_directories(log / "inside");
            break;
        case LogObstacle::symbolicLink:
            fs::remove(log);
            writeFile(elsewhere(), "the user's own file\n");
            fs::create_symlink(elsewhere(), log);
            break;
        case LogObstacle::folderAtItsEarlierFile:
            writeFile(log, fullLog + "\n");
            fs::remove(rotatedLogPath(log));
            fs::create_directories(rotatedLogPath(log) / "inside");
            break;
        case LogObstacle::writeOnly:
            writeFile(log, fullLog + "\n");
            ::chmod(log.c_str(), 0200);
            break;
        }
        const InstallRun update = helperRun({"update"});
        const std::string aside = log.string() + ".set-aside";
        if (obstacle == LogObstacle::folder || obstacle == LogObstacle::symbolicLink) {
            const std::string kind = obstacle == LogObstacle::folder ? "A folder" : "A symbolic link";
            EXPECT_NE(update.message().find(kind + " stood at " + shown(log) + ", where " + named(log) +
                                            " goes: it was moved to " + shown(aside) + ", which you may remove, and " +
                                            named(log) + " goes to " + shown(log) + " again."),
                      std::string::npos)
                << update.message();
            EXPECT_TRUE(obstacle == LogObstacle::folder ? fs::exists(fs::path(aside) / "inside") : fs::is_symlink(aside))
                << "what stood in the log's way was not kept aside";
        }
        if (obstacle == LogObstacle::symbolicLink) {
            EXPECT_EQ(readFile(elsewhere()), "the user's own file\n") << "a log was written through the link";
        }
        expectEveryLogBounded();
        return update;
    }

    // Each log a regular file within its bound (the row's full one moved aside or replaced), and its earlier file one
    // too, or the folder the row put there.
    void expectEveryLogBounded() const {
        const HelperPaths& paths = helper().paths();
        for (const fs::path& log : {paths.serverLog(), paths.serverErrorLog(), paths.helperLog()}) {
            struct stat named {};
            if (::lstat(log.c_str(), &named) != 0) continue;
            EXPECT_TRUE(S_ISREG(named.st_mode)) << log << " is no regular file";
            EXPECT_LE(static_cast<std::uint64_t>(named.st_size), logRotationBytes) << log;
            struct stat kept {};
            if (::lstat(rotatedLogPath(log).c_str(), &kept) != 0 || S_ISDIR(kept.st_mode)) continue;
            EXPECT_TRUE(S_ISREG(kept.st_mode)) << rotatedLogPath(log) << " is no regular file";
        }
    }
};

using ServerLifeWithItsLogs = ServerLifeScenarios<LogRows>;

TEST_P(ServerLifeWithItsLogs, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

Scenario<LogRows> row(const char* name, InstallRun (LogRows::*live)()) {
    return {name, live, kNew, installed(kNew), true};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeWithItsLogs,
    ::testing::Values(row("serverLogAFolder", &LogRows::serverLogAFolder),
                      row("serverLogASymbolicLink", &LogRows::serverLogASymbolicLink),
                      row("serverLogWithAFolderAtItsEarlierFile", &LogRows::serverLogWithAFolderAtItsEarlierFile),
                      row("controlLogAFolder", &LogRows::controlLogAFolder),
                      row("controlLogASymbolicLink", &LogRows::controlLogASymbolicLink),
                      row("controlLogWithAFolderAtItsEarlierFile", &LogRows::controlLogWithAFolderAtItsEarlierFile),
                      row("controlLogWriteOnly", &LogRows::controlLogWriteOnly),
                      Scenario<LogRows>{"controlLogAFolderBeforeTheMinutesCheck",
                                        &LogRows::controlLogAFolderBeforeTheMinutesCheck, kOld, "", false},
                      Scenario<LogRows>{"serverLogAFolderBeforeABrokenRelease",
                                        &LogRows::serverLogAFolderBeforeABrokenRelease, kOld,
                                        "Update failed. The previous server 6.29.0 was restored and verified. Original "
                                        "error: ",
                                        true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
