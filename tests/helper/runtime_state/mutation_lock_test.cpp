// The operation lock across processes: a held lock refuses at once, a killed holder frees it, the
// file shows the holder only while it holds, and locked command rows run entirely inside it, asked to
// give way only when they hold it so.
#include <csignal>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/clock.h"
#include "frame/give_way.h"
#include "commands/command_table.h"
#include "support/flock_stand_in.h"
#include "support/manual_helper_clock.h"
#include "state/mutation_lock.h"
#include "runtime_state_fixture.h"
#include "text/timestamps.h"

namespace {

namespace fs = std::filesystem;

const char* const kLockRefusal =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper "
    "exits.";

class FixedClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override {
        return *timestamps::parseISO8601("2026-05-01T09:30:00Z");
    }
};

// Another process that takes the lock on the file and keeps it until released or killed.
class LockHolder {
public:
    explicit LockHolder(const fs::path& lockFile) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) ::_exit(1);
            const char line[] = "pid=1 started=2020-01-01T00:00:00Z\n";
            if (::write(descriptor, line, sizeof line - 1) < 0 || ::write(ready[1], "r", 1) != 1) ::_exit(1);
            char ignored;
            while (::read(release[0], &ignored, 1) < 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char signal = 0;
        const bool holding = ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        if (!holding) throw std::runtime_error("the lock holder did not start");
    }

    ~LockHolder() {
        if (pid_ > 0) kill();
        ::close(release_);
    }

    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

class MutationLockTest : public RuntimeStateTest {
protected:
    const fs::path& lockFile() const { return helper_.paths().mutationLockURL(); }

    // Whether someone holds the lock, asked through an open file description of our own.
    bool lockIsHeld() const {
        const int descriptor = ::open(lockFile().c_str(), O_RDWR);
        if (descriptor < 0) return false;
        const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        ::close(descriptor);
        return held;
    }

    void prepareRuntimeFolder() { helper_.ensureDirectories(); }
};

TEST_F(MutationLockTest, AnotherProcessHoldingTheLockRefusesAtOnce) {
    prepareRuntimeFolder();
    LockHolder holder(lockFile());
    bool ran = false;
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, [&] { ran = true; }); }), kLockRefusal);
    EXPECT_FALSE(ran);
    EXPECT_EQ(readFile(lockFile()), "pid=1 started=2020-01-01T00:00:00Z\n") << "the holder's line is left alone";
}

TEST_F(MutationLockTest, AKilledHolderFreesTheLockAndItsStaleLineIsReplaced) {
    FixedClock clock;
    KivControlHelper helper(home_.environment(), clock);
    prepareRuntimeFolder();
    LockHolder holder(lockFile());
    holder.kill();

    std::string lineWhileHeld;
    const int value = withMutationLock(helper, [&] {
        lineWhileHeld = readFile(lockFile());
        return 7;
    });
    EXPECT_EQ(value, 7);
    EXPECT_EQ(lineWhileHeld, "pid=" + std::to_string(::getpid()) + " started=2026-05-01T09:30:00Z\n");
    EXPECT_EQ(readFile(lockFile()), "");
    EXPECT_FALSE(lockIsHeld());
}

TEST_F(MutationLockTest, TheLockMakesItsFoldersAndAnOwnerOnlyFile) {
    withMutationLock(helper_, [&] { EXPECT_TRUE(lockIsHeld()); });
    EXPECT_EQ(modeOf(helper_.paths().runtimeRoot()), 0700);
    EXPECT_EQ(modeOf(lockFile()), 0600);
    EXPECT_FALSE(lockIsHeld());
}

TEST_F(MutationLockTest, ABodyThatThrowsStillReleasesAndEmptiesTheLock) {
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, []() -> int { throw std::runtime_error("body failed"); }); }),
              "body failed");
    EXPECT_EQ(readFile(lockFile()), "");
    EXPECT_FALSE(lockIsHeld());
}

// A home whose file system keeps no locks refuses every lock: the command says so rather than
// naming another holder, and runs nothing.
TEST_F(MutationLockTest, ALockTheFileSystemRefusesIsSaidAsSuchAndRunsNothing) {
    const FlockStandIn noLocks(FlockStandIn::Behaviour::noLocks);
    bool ran = false;
    const std::string error = errorOf([&] { withMutationLock(helper_, [&] { ran = true; }); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(error.rfind("Could not take the lifecycle operation lock: No locks available. The file system of the home "
                          "folder may keep no file locks",
                          0),
              0u)
        << error;
}

TEST_F(MutationLockTest, TheLockIsNotReentrant) {
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, [&] { withMutationLock(helper_, [] {}); }); }), kLockRefusal);
}

TEST_F(MutationLockTest, ALinkAtTheLockPathIsRefused) {
    prepareRuntimeFolder();
    const fs::path elsewhere = home_.path() / "elsewhere.lock";
    writeFile(elsewhere, "");
    fs::create_symlink(elsewhere, lockFile());
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, [] {}); }), "Could not open the lifecycle operation lock.");
    fs::remove(elsewhere);  // a dangling link is refused too, and nothing is created through it
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, [] {}); }), "Could not open the lifecycle operation lock.");
    EXPECT_FALSE(fs::exists(elsewhere));
}

// What stands at the question's file but a regular file is no question: a holder that gives way
// asks it without blocking, so that a FIFO there (which no command opens) never stops the minute's
// check while it holds the lock. A regular file there still asks.
TEST_F(MutationLockTest, WhatStandsAtTheQuestionButARegularFileAsksNothingAndNeverBlocks) {
    prepareRuntimeFolder();
    const fs::path question = lockFile().string() + ".asked";
    const struct {
        const char* name;
        std::function<void()> place;
        bool asked;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(question.c_str(), 0600), 0); }, false},
        {"a folder", [&] { fs::create_directory(question); }, false},
        {"a regular file a command waits on", [&] { writeFile(question, ""); }, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        fs::remove_all(question);
        item.place();
        std::optional<int> waiting;
        if (item.asked) {
            waiting = ::open(question.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(*waiting, LOCK_SH), 0);
        }
        const MutationLock holder(helper_, LockHolding::givingWay);
        auto asking = std::async(std::launch::async, [&] { return holder.askedForByAnotherCommand(); });
        if (asking.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the question blocked";
            // A reader lets the blocked open go on, so that the test can end.
            const int reader = ::open(question.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            asking.wait();
            ::close(reader);
            continue;
        }
        EXPECT_EQ(asking.get(), item.asked);
        if (waiting) ::close(*waiting);
    }
}

TEST_F(MutationLockTest, AnUnsafeRuntimeFolderStopsTheLockBeforeAnyFileIsOpened) {
    fs::create_directories(helper_.paths().support());
    writeFile(helper_.paths().runtimeRoot(), "not a folder");
    EXPECT_EQ(errorOf([&] { withMutationLock(helper_, [] {}); }),
              "Unsafe directory path: ~/Library/Application Support/Kiv Control/runtime");
}

// Command rows: the dispatcher takes the lock around a locked row's whole handler.
class LockedRows : public MutationLockTest {
protected:
    CommandRow row(bool takesLock) {
        return CommandRow{.name = "test-row",
                          .run =
                              [this](KivControlHelper&, const CommandArguments& args) {
                                  ranWith = args.command();
                                  ranWithFlag = args.flag("--flag");
                                  heldWhileRunning = lockIsHeld();
                              },
                          .takesLock = takesLock};
    }

    std::optional<std::string> ranWith;
    bool ranWithFlag = false;
    bool heldWhileRunning = false;
};

TEST_F(LockedRows, ALockedRowRunsInsideTheLock) {
    runCommandRow(helper_, row(true), CommandArguments({"test-row", "--flag"}));
    EXPECT_EQ(ranWith, "test-row");
    EXPECT_TRUE(ranWithFlag);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(lockIsHeld());
}

TEST_F(LockedRows, AnUnlockedRowNeitherTakesNorNeedsTheLock) {
    prepareRuntimeFolder();
    LockHolder holder(lockFile());
    runCommandRow(helper_, row(false), CommandArguments({"test-row"}));
    EXPECT_TRUE(ranWith);
}

TEST_F(LockedRows, ALockedRowDoesNotRunWhileAnotherProcessHoldsTheLock) {
    prepareRuntimeFolder();
    LockHolder holder(lockFile());
    EXPECT_EQ(errorOf([&] { runCommandRow(helper_, row(true), CommandArguments({"test-row"})); }), kLockRefusal);
    EXPECT_FALSE(ranWith);
}

// What a wait deep in a row asks (KivControlHelper::askedToGiveWay) is the question of the lock
// that row holds, while it holds it, whatever other lock the run takes and lets go of meanwhile.
TEST_F(LockedRows, OnlyARowHeldGivingWayIsAskedToGiveWayAndOnlyWhileACommandWaits) {
    struct Case {
        const char* name;
        LockHolding holding;
        bool commandWaits;
        bool askedToGiveWay;
        // As on NFS, where an exclusive lock needs a descriptor open for writing.
        bool exclusiveNeedsWriting = false;
    };
    const Case cases[] = {
        {"held giving way, a command waits", LockHolding::givingWay, true, true},
        {"held giving way, no command waits", LockHolding::givingWay, false, false},
        {"held until done, a command waits", LockHolding::untilDone, true, false},
        {"held giving way, a command waits, exclusive locks need writing", LockHolding::givingWay, true, true, true},
        {"held giving way, no command waits, exclusive locks need writing", LockHolding::givingWay, false, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::optional<FlockStandIn> nfs;
        if (row.exclusiveNeedsWriting) nfs.emplace(FlockStandIn::Behaviour::exclusiveNeedsWriting);
        TempHome otherHome;
        const KivControlHelper other(otherHome.environment());
        std::optional<bool> asked;
        CommandRow command{.name = "test-row",
                           .run =
                               [&](KivControlHelper& helper, const CommandArguments&) {
                                   { const MutationLock anotherHomesLock(other); }
                                   const int waiting = ::open((lockFile().string() + ".asked").c_str(),
                                                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                                   ASSERT_GE(waiting, 0);
                                   if (row.commandWaits) ASSERT_EQ(::flock(waiting, LOCK_SH), 0);
                                   asked = helper.askedToGiveWay();
                                   ::close(waiting);
                               },
                           .takesLock = true,
                           .lockHolding = row.holding};
        runCommandRow(helper_, command, CommandArguments({"test-row"}));
        EXPECT_EQ(asked, row.askedToGiveWay);
        EXPECT_FALSE(helper_.askedToGiveWay()) << "the question outlived the lock";
    }
}

// The check rewrites its line at every stretch it names or ends: a command that reads the line
// meanwhile, as one that finds the lock taken does, always finds the holder's give-way mark, never
// an emptied or half-written file that would have it refused at once.
TEST_F(MutationLockTest, ALineRewrittenByTheHolderAlwaysShowsItsGiveWayMarkToAReader) {
    const MutationLock holder(helper_, LockHolding::givingWay);
    std::atomic<bool> rewriting = true;
    std::thread writer([&] {
        for (int round = 0; round < 400; ++round) {
            holder.announce(round % 2 == 0 ? std::optional<KivControlHelper::AnnouncedStretch>({"restarting the server", 12})
                                           : std::nullopt);
        }
        rewriting = false;
    });
    const int reader = ::open(lockFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::size_t reads = 0;
    std::size_t withoutTheMark = 0;
    std::string lastWithout;
    while (rewriting) {
        char bytes[256];
        const ssize_t count = ::pread(reader, bytes, sizeof bytes, 0);
        const std::string line(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
        ++reads;
        if (line.find(" gives-way") == std::string::npos) {
            ++withoutTheMark;
            lastWithout = line;
        }
    }
    writer.join();
    ::close(reader);
    EXPECT_EQ(withoutTheMark, 0u) << "of " << reads << " reads, the last: \"" << lastWithout << "\"";
}

// The minute's check in a stretch it cannot stop halfway names it in its line: a command that asks
// for the lock waits for that stretch's end, and the give-way time after it, saying so once, rather
// than being refused after the give-way time alone; and a stretch said to last past any the check
// has is waited for no longer than the longest one.
TEST_F(MutationLockTest, ACommandWaitsOutAStretchTheCheckCannotStopHalfwayAndSaysHowLong) {
    struct Case {
        const char* name;
        double stretchSeconds;
        double holderLetsGoAfter;
        bool taken;
        double waitedAtMost;
        const char* said;
    };
    const Case cases[] = {
        {"a restart of 72 s, let go after 80 s", 72, 80, true, 80.5,
         "The minute's recovery check is restarting the server, which it cannot stop halfway; this command waits for "
         "it, up to 92 s…"},
        {"a stretch past the longest, never let go", 1e9, 1e12, false, kLongestStretchSeconds + kLockGiveWaySeconds + 0.5,
         "The minute's recovery check is restarting the server, which it cannot stop halfway; this command waits for "
         "it, up to 140 s…"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempHome sharedHome;
        struct LettingGoClock : ManualHelperClock {
            std::function<void()> onSleep;
            void sleep(double seconds) const override {
                ManualHelperClock::sleep(seconds);
                if (onSleep) onSleep();
            }
        } clock;
        KivControlHelper check(sharedHome.environment(), clock);
        KivControlHelper command(sharedHome.environment(), clock);
        auto holder = std::make_unique<MutationLock>(check, LockHolding::givingWay);
        check.giveWayWhen({{}, [&](const auto& stretch) {
            if (holder) holder->announce(stretch);
        }});
        const double began = clock.uptime();
        {
            const StretchWithoutGivingWay restarting(check, "restarting the server", row.stretchSeconds);
            clock.onSleep = [&] {
                if (holder && clock.uptime() - began >= row.holderLetsGoAfter) holder.reset();
            };
            ::testing::internal::CaptureStderr();
            const std::string error = errorOf([&] { const MutationLock taken(command); });
            const std::string progress = ::testing::internal::GetCapturedStderr();
            clock.onSleep = {};

            EXPECT_EQ(error, row.taken ? "no error" : kLockRefusal);
            EXPECT_NE(progress.find(row.said), std::string::npos) << progress;
            EXPECT_EQ(progress.find("halfway"), progress.rfind("halfway")) << "said more than once: " << progress;
            EXPECT_LE(clock.uptime() - began, row.waitedAtMost);
        }
        holder.reset();
        check.giveWayWhen({});
    }
}

}  // namespace
