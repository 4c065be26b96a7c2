// A job's logs stay bounded: a log past its bound is moved to "<log>.1" before a run appends to
// it, a server's output that outgrows the bound while it runs is moved aside between two lines
// without the server opening anything again, and an append after a line a full disk cut short
// starts on a line of its own, one that another appender still writes being left to it. The
// relay's writer is also checked directly with a small bound, and the move where the file system
// keeps no locks.

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/bounded_log.h"
#include "logs/job_logs.h"
#include "launchd_fixture.h"
#include "logs/log_relay.h"
#include "support/bounded_log_cases.h"
#include "support/record_lock_stand_in.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

std::string kept(const fs::path& log) { return readText(rotatedLogPath(log)); }

OwnedDescriptor appendingTo(const fs::path& log) {
    return OwnedDescriptor(::open(log.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
}

class LogLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path("/tmp") / ("kiv-log-lines-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        fs::remove_all(folder_);
    }
    bool mountSmallDisk(const char* size) {
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
        return mounted_;
    }
    fs::path log() const { return folder_ / "server.log"; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Lines are written whole once their end arrives; the log is moved aside before a line that starts
// past the bound, never inside one, unless a line that never ends has made it twice the bound.
TEST_F(LogLinesTest, MovesTheLogAsideOnlyBetweenLines) {
    LogLines lines(log().string(), appendingTo(log()), 10);
    lines.take("line-1\nline-2\nli");
    EXPECT_EQ(readText(log()), "line-1\nline-2\n") << "a part line was written before its end";
    lines.take("ne-3\n");
    EXPECT_EQ(kept(log()), "line-1\nline-2\n");
    EXPECT_EQ(readText(log()), "line-3\n");

    lines.take("0123456789");
    lines.writeHeld();
    lines.take("abcdefghij");
    lines.writeHeld();
    EXPECT_EQ(readText(log()), "line-3\n0123456789abcdefghij") << "a line was split between the two files";
    lines.take("klm\n");
    EXPECT_EQ(kept(log()), "line-3\n0123456789abcdefghij");
    EXPECT_EQ(readText(log()), "klm\n");
}

// Another appender (the helper) that moved the log aside meanwhile leaves the relay writing to the
// log at the path, not to the file kept.
TEST_F(LogLinesTest, FollowsALogMovedAsideByAnotherAppender) {
    LogLines lines(log().string(), appendingTo(log()));
    lines.take("first\n");
    fs::rename(log(), rotatedLogPath(log()));
    std::ofstream(log()) << "helper\n";
    lines.take("second\n");
    EXPECT_EQ(kept(log()), "first\n");
    EXPECT_EQ(readText(log()), "helper\nsecond\n");
}

// A folder or a link put where the log was leaves the relay writing to the log it holds, which is
// started anew once past the bound rather than grown without end while no other can be opened.
TEST_F(LogLinesTest, KeepsTheLogItHoldsBoundedWhereNoneCanTakeItsPlace) {
    const fs::path held = log().parent_path() / "held.log";
    for (const bool folder : {true, false}) {
        fs::remove_all(log());
        fs::remove(held);
        LogLines lines(log().string(), appendingTo(log()), 10);
        lines.take("first\n");
        fs::create_hard_link(log(), held);
        fs::remove(log());
        if (folder) {
            fs::create_directory(log());
        } else {
            fs::create_symlink(held, log());
        }
        for (int line = 0; line < 20; ++line) lines.take("line-" + std::to_string(line % 10) + "\n");
        EXPECT_LE(readText(held).size(), 10u + 7u) << (folder ? "a folder" : "a link") << ": " << readText(held);
        EXPECT_TRUE(readText(held).ends_with("line-9\n")) << readText(held);
        EXPECT_EQ(folder, fs::is_directory(fs::symlink_status(log()))) << "the relay replaced what stood there";
    }
}

// A line a full disk cut short is followed by the next on a line of its own once there is room.
TEST_F(LogLinesTest, StartsTheLineAfterOneAFullDiskCutOnALineOfItsOwn) {
    if (!mountSmallDisk("64k")) GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    const fs::path filler = log().parent_path() / "filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        fill << std::string(60 * 1024, 'f');
    }
    LogLines lines(log().string(), appendingTo(log()));
    lines.take(std::string(16 * 1024, 'a') + "\n");
    const std::string cut = readText(log());
    ASSERT_FALSE(cut.ends_with('\n')) << "the disk took the whole line";
    fs::remove(filler);
    lines.take("next\n");
    EXPECT_EQ(readText(log()), cut + "\nnext\n");
}

// A full log is moved aside before the next append under an exclusive record lock, which needs a
// descriptor open for writing on every file system (fcntl(2)); and where the file system keeps no
// locks at all (an NFS home without its lock service), without one.
TEST_F(LogLinesTest, MovesAFullLogAsideUnderAnExclusiveLockOrWhereTheFileSystemKeepsNoLocks) {
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "record locks" : "no record locks");
        fs::remove(rotatedLogPath(log()));
        std::ofstream(log(), std::ios::binary) << "line-1\nline-2\n";
        std::optional<RecordLockStandIn> noLocks;
        if (!locks) noLocks.emplace();
        rotateLogIfFull(log(), 10);
        noLocks.reset();
        EXPECT_EQ(kept(log()), "line-1\nline-2\n") << "the full log was not moved aside";
        EXPECT_EQ(readText(log()), "");
    }
}

// An appender that opens the log while another still writes a line (npm's progress, written
// without its end) leaves that line to it; once no other appender may be writing one, a line
// without its end was cut, and the next appender ends it before its own. A program handed the log
// may be writing one for as long as it holds it; a job's relay only until its line ends.
TEST_F(LogLinesTest, AnAppenderEndsOnlyALineNoOtherAppenderMayStillBeWriting) {
    const auto ownLine = [&](const char* text) {
        const OpenedLog next = openLogFile(log().string());
        ASSERT_GE(next.descriptor.get(), 0);
        ASSERT_EQ(::write(next.descriptor.get(), text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
    };
    std::optional<OpenedLog> program = openLogFile(log().string());
    ASSERT_GE(program->descriptor.get(), 0);
    ASSERT_EQ(::write(program->descriptor.get(), "npm 10%", 7), 7);
    ownLine("beside\n");
    EXPECT_EQ(readText(log()), "npm 10%beside\n") << "a program's line was ended for it";
    program.reset();

    LogLines relay(log().string(), openLogFile(log().string()).descriptor);
    relay.take("job 10%");
    relay.writeHeld();
    ownLine("beside\n");
    EXPECT_EQ(readText(log()), "npm 10%beside\njob 10%beside\n") << "a relay's line was ended for it";
    relay.take(" 100%\n");

    // A run killed mid-line, the relay beside it at the start of a line.
    {
        const OwnedDescriptor killed(::open(log().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_EQ(::write(killed.get(), "cut", 3), 3);
    }
    ownLine("next\n");
    EXPECT_EQ(readText(log()), "npm 10%beside\njob 10%beside\n 100%\ncut\nnext\n")
        << "a line nobody writes any more was left open";
}

class LogBoundTest : public LaunchdTest {};

// Whether a run's lines left the log and the one kept as the bound's rule allows: as the case says
// (the lines appended together), or, where the relay read them apart and the log had passed its
// bound by then, moved aside between two of them. Either way no line is lost or split, and the log
// was moved aside only once past its bound and before it grew by more than the run wrote.
::testing::AssertionResult appendedByTheRule(const BoundedLogCase& row, const std::string& appended,
                                             const fs::path& logPath) {
    const std::string log = readText(logPath);
    if (log == row.after && keepsWhatTheRowKeeps(row, logPath)) return ::testing::AssertionSuccess();
    const std::string kept = row.keptIsAFolder ? std::string() : readText(rotatedLogPath(logPath));
    const bool movedBetweenTheRunsLines = !row.keptIsAFolder && kept + log == row.after && kept.ends_with('\n') &&
                                          !log.empty() &&
                                          kept.size() > logRotationBytes &&
                                          kept.size() <= logRotationBytes + appended.size();
    if (movedBetweenTheRunsLines) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << row.name << ": " << log.size() << " bytes in the log (" << row.after.size()
                                         << " expected), " << kept.size() << " bytes kept (" << row.keptAfter.size()
                                         << " expected)";
}

// A run's output is appended to a bounded log as every append is (boundedLogCases), to a new log
// of the old one's mode when it was moved aside. Standard output and error to one file keep the
// order the job wrote them in. The job writes its two lines apart, so the relay may read them apart
// and move a log the first took past its bound aside between them.
TEST_F(LogBoundTest, ARunAppendsToABoundedLogOnALineOfItsOwn) {
    const fs::path log = home() / "control.log";
    const std::string appended = "out\nerr\n";
    for (const BoundedLogCase& row : boundedLogCases(appended)) {
        layOutBoundedLog(row, log);
        fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
        const std::string label = "com.example.check";
        const std::string plist = writeJobPlist(label, "echo out; echo err >&2",
                                                "<key>RunAtLoad</key><true/><key>StandardOutPath</key><string>" +
                                                    log.string() + "</string><key>StandardErrorPath</key><string>" +
                                                    log.string() + "</string>");
        ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0) << row.name;
        EXPECT_TRUE(eventually([&] { return readText(log).ends_with("err\n"); })) << row.name;
        EXPECT_TRUE(appendedByTheRule(row, appended, log));
        EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_read | fs::perms::owner_write) << row.name;
        ASSERT_EQ(launchd({"bootout", target(label)}).exitStatus, 0) << row.name;
    }
}

// A server that writes past the bound while it runs has its log moved aside between two lines: no
// line is lost or split, the server writes on to the same descriptor, and what it writes after its
// supervisor was lost still reaches the log.
TEST_F(LogBoundTest, AServersOutputIsMovedAsideBetweenLinesWhileItRuns) {
    const fs::path log = home() / "server.log";
    const std::string label = "com.example.server";
    // 8,705 lines of 1,000 bytes and their newlines (fold ends all but the last): past the bound
    // once, then one line more at each "go" the test leaves.
    const std::string script =
        "head -c 8705000 /dev/zero | tr '\\0' x | fold -w 1000; echo; echo done; "
        "while sleep 0.05; do if [ -e \"$HOME/go\" ]; then rm \"$HOME/go\"; echo late; fi; done";
    const std::string plist = writeJobPlist(label, script,
                                            "<key>RunAtLoad</key><true/><key>StandardOutPath</key><string>" +
                                                log.string() + "</string>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    const pid_t server = waitForPid(label);
    ASSERT_TRUE(eventually([&] { return readText(log).ends_with("done\n"); }, 20s)) << readText(log).size();
    const std::string written = kept(log) + readText(log);
    EXPECT_FALSE(kept(log).empty()) << "the log was not moved aside";
    EXPECT_LE(kept(log).size(), logRotationBytes + 2 * LogLines::maximumHeldBytes);
    EXPECT_TRUE(kept(log).ends_with('\n')) << "a line was split between the two files";
    std::istringstream lines(written);
    std::size_t whole = 0;
    for (std::string line; std::getline(lines, line);) whole += line == std::string(1000, 'x') ? 1 : 0;
    EXPECT_EQ(whole, 8705u);
    EXPECT_EQ(written.size(), 8705u * 1001 + 5);

    // The supervisor is lost; the run it left is taken over by the next verb, and still logs.
    const pid_t supervisor = parentProcess(server);
    ASSERT_EQ(::kill(supervisor, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !processAlive(supervisor); }));
    EXPECT_EQ(runningPid(label), server);
    std::ofstream(home() / "go") << "";
    EXPECT_TRUE(eventually([&] { return readText(log).ends_with("done\nlate\n"); })) << "a line after the loss was lost";
    EXPECT_EQ(runningPid(label), server);
}

}  // namespace
