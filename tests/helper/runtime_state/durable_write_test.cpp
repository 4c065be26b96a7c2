// Durable commits: a reader sees the old or the new content, the mode is exact, and no temporary
// file outlives a commit.
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>

#include "frame/helper_error.h"
#include "kiv_common/full_disk_advice.h"
#include "records/runtime_records.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "runtime_state_fixture.h"
#include "support/machine/small_disk.h"

namespace {

namespace fs = std::filesystem;

class DurableWrite : public RuntimeStateTest {
protected:
    fs::path folder() const { return home_.path() / "state"; }
    fs::path target() const { return folder() / "transaction.json"; }

    void SetUp() override { fs::create_directory(folder()); }
};

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

struct ModeCase {
    mode_t requested;
    mode_t umask;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << std::oct << "mode 0" << mode.requested << " under umask 0" << mode.umask;
}

class DurableWriteModes : public DurableWrite, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DurableWriteModes, NewFileHasTheRequestedModeWhateverTheUmask) {
    ScopedUmask mask(GetParam().umask);
    atomicWriteData("{\"a\":1}", target(), GetParam().requested);
    EXPECT_EQ(readFile(target()), "{\"a\":1}");
    EXPECT_EQ(modeOf(target()), GetParam().requested);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

INSTANTIATE_TEST_SUITE_P(Modes, DurableWriteModes,
                         ::testing::Values(ModeCase{0600, 022}, ModeCase{0600, 077}, ModeCase{0644, 077},
                                           ModeCase{0600, 0777}));

TEST_F(DurableWrite, ReplacingAFileNarrowsItsModeAndLeavesNoTemporaryFile) {
    writeFile(target(), "old content");
    fs::permissions(target(), fs::perms::all);
    atomicWriteData("new", target(), 0600);
    EXPECT_EQ(readFile(target()), "new");
    EXPECT_EQ(modeOf(target()), 0600);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

TEST_F(DurableWrite, AReaderSeesOnlyWholeOldOrNewContent) {
    const std::string first(200000, 'a');
    const std::string second(300000, 'b');
    atomicWriteData(first, target(), 0600);
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (writing) {
            const std::string seen = readFile(target());
            if (seen != first && seen != second) ++torn;
        }
    });
    for (int round = 0; round < 40; ++round) atomicWriteData(round % 2 ? first : second, target(), 0600);
    writing = false;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

TEST_F(DurableWrite, TheTemporaryFileIsHiddenAndNamedByAnUpperCaseUUID) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder().c_str(), IN_CREATE), 0);
    atomicWriteData("x", target(), 0600);
    alignas(inotify_event) char events[4096];
    const ssize_t length = ::read(watch, events, sizeof events);
    ::close(watch);
    ASSERT_GT(length, 0);
    const auto* created = reinterpret_cast<const inotify_event*>(events);
    EXPECT_TRUE(std::regex_match(std::string(created->name),
                                 std::regex("\\.transaction\\.json\\.[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-"
                                            "[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.tmp")))
        << created->name;
}

// A writer killed between creating its temporary file and the rename leaves it behind; the next
// write in the folder removes such files once they are over a minute old, and nothing else.
TEST_F(DurableWrite, AbandonedTemporaryFilesAreSweptByTheNextWrite) {
    const std::string uuid = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0";
    const fs::path abandoned = folder() / (".active.json." + uuid + ".tmp");
    const fs::path recent = folder() / (".in-place.json." + uuid + ".tmp");
    const fs::path lookalike = folder() / (".notes." + std::string(uuid.size(), 'x') + ".tmp");
    for (const auto& file : {abandoned, recent, lookalike}) std::ofstream(file) << "{";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    fs::last_write_time(abandoned, longAgo);
    fs::last_write_time(lookalike, longAgo);

    atomicWriteData("x", target(), 0600);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(recent)) << "a writer may still be writing it";
    EXPECT_TRUE(fs::exists(lookalike)) << "not a file of this writer";
}

// A reservation waits for the step it records, a Stop's or an update's wait for the server among
// them, which can outlast the minute: a write in the folder meanwhile leaves the reserved file
// alone while its holder lives, so the commit fills the blocks taken for it. A reservation whose
// holder ended before the commit (killed) is a leftover like any other and goes.
TEST_F(DurableWrite, AReservationIsSweptOnlyOnceItsHolderHasEnded) {
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    const auto onlyTemporary = [&] {
        const std::vector<std::string> names = namesIn(folder());
        return names.size() == 1 ? folder() / names.front() : fs::path();
    };

    ReservedDurableFile room(target(), 8192, 0600);
    const fs::path reserved = onlyTemporary();
    ASSERT_FALSE(reserved.empty());
    fs::last_write_time(reserved, longAgo);
    atomicWriteData("x", folder() / "last-proof.json", 0600);
    EXPECT_TRUE(fs::exists(reserved)) << "a reservation whose holder waits was swept";
    room.commit("{}");
    EXPECT_EQ(readFile(target()), "{}");
    fs::remove(folder() / "last-proof.json");

    fs::remove(target());
    const pid_t holder = ::fork();
    if (holder == 0) {
        try {
            ReservedDurableFile killedBeforeItsCommit(target(), 8192, 0600);
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int exitStatus = -1;
    ASSERT_EQ(::waitpid(holder, &exitStatus, 0), holder);
    ASSERT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    const fs::path leftover = onlyTemporary();
    ASSERT_FALSE(leftover.empty());
    fs::last_write_time(leftover, longAgo);
    atomicWriteData("x", folder() / "last-proof.json", 0600);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"last-proof.json"});
}

// A process that closes any descriptor of a file drops its classic record locks on it, and NFS
// carries flock as one: the sweep of a write in the same process, which opens a reservation of its
// own process to look at it, must leave it held. Its lock is a record lock (what a network file
// system carries to its server), which another process cannot take after that sweep, and the
// reservation is still there to commit.
TEST_F(DurableWrite, TheSweepOfItsOwnProcessLeavesAReservationLocked) {
    ReservedDurableFile room(target(), 8192, 0600);
    const std::vector<std::string> names = namesIn(folder());
    ASSERT_EQ(names.size(), 1U);
    const fs::path reserved = folder() / names.front();
    fs::last_write_time(reserved, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    atomicWriteData("x", folder() / "last-proof.json", 0600);
    atomicWriteData("y", folder() / "last-proof.json", 0600);
    ASSERT_TRUE(fs::exists(reserved)) << "the sweep took a held reservation";

    const pid_t other = ::fork();
    if (other == 0) {
        const int descriptor = ::open(reserved.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::_exit(descriptor >= 0 && ::fcntl(descriptor, F_SETLK, &lock) != 0 ? 0 : 1);
    }
    int exitStatus = -1;
    ASSERT_EQ(::waitpid(other, &exitStatus, 0), other);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0)
        << "another process could lock the reservation after its own process swept the folder";
    room.commit("{}");
    EXPECT_EQ(readFile(target()), "{}");
}

// A commit that fails before its rename keeps the reservation, its blocks and its lock, so that the
// step it records can try again once the obstacle is gone (a folder that refused writes for a
// while); the one that succeeds uses it up and leaves no temporary file.
TEST_F(DurableWrite, AReservationWhoseCommitFailedCanBeCommittedAgain) {
    ReservedDurableFile room(target(), 8192, 0600);
    fs::create_directory(target());
    std::ofstream(target() / "obstacle") << "x";
    EXPECT_THROW(room.commit("{\"first\":true}"), HelperError);
    EXPECT_EQ(namesIn(folder()).size(), 2U) << "the failed commit gave up its reservation";

    fs::remove_all(target());
    room.commit("{}");
    EXPECT_EQ(readFile(target()), "{}");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

TEST_F(DurableWrite, ALinkAtTheTargetIsReplacedNotFollowed) {
    const fs::path elsewhere = home_.path() / "elsewhere.txt";
    writeFile(elsewhere, "untouched");
    fs::create_symlink(elsewhere, target());
    atomicWriteData("new", target(), 0600);
    EXPECT_FALSE(fs::is_symlink(target()));
    EXPECT_EQ(readFile(target()), "new");
    EXPECT_EQ(readFile(elsewhere), "untouched");
}

TEST_F(DurableWrite, AFolderThatIsALinkIsRefusedAndNothingIsWrittenOrSweptThrough) {
    const fs::path elsewhere = home_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path abandoned = elsewhere / ".transaction.json.00000000-0000-0000-0000-000000000000.tmp";
    writeFile(abandoned, "left");
    fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const fs::path linked = home_.path() / "linked";
    fs::create_directory_symlink(elsewhere, linked);

    EXPECT_EQ(errorOf([&] { atomicWriteData("x", linked / "transaction.json", 0600); }),
              "Could not create durable state file.");
    EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{abandoned.filename().string()});
}

// A cache is replaced as a state file is, only without waiting for the disk: the exact mode, no
// temporary file left, an abandoned one swept, a linked folder refused.
TEST_F(DurableWrite, ACacheIsReplacedAsAStateFileIsWithoutTheFlushes) {
    writeFile(target(), "old");
    fs::permissions(target(), fs::perms::all);
    const fs::path abandoned = folder() / ".transaction.json.00000000-0000-0000-0000-000000000000.tmp";
    writeFile(abandoned, "left");
    fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(1));
    atomicWriteCacheData("new", target(), 0600);
    EXPECT_EQ(readFile(target()), "new");
    EXPECT_EQ(modeOf(target()), 0600);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});

    const fs::path linked = home_.path() / "linked";
    fs::create_directory_symlink(folder(), linked);
    EXPECT_EQ(errorOf([&] { atomicWriteCacheData("x", linked / "transaction.json", 0600); }),
              "Could not create durable state file.");
    EXPECT_EQ(readFile(target()), "new");
}

TEST_F(DurableWrite, FailuresNameTheStepAndLeaveNoTemporaryFile) {
    EXPECT_EQ(errorOf([&] { atomicWriteData("x", folder() / "missing" / "file.json", 0600); }),
              "Could not create durable state file.");

    // A non-empty folder at the target makes the rename fail.
    writeFile(target() / "inside", "x");
    EXPECT_EQ(errorOf([&] { atomicWriteData("x", target(), 0600); }), "Could not atomically commit durable state.");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

// On a full disk both writers say so in the user's words, keep the old content and leave no
// temporary file: an update that cannot write its records must not use up the last blocks.
TEST_F(DurableWrite, AFullDiskIsNamedAndLeavesTheOldContentAndNoTemporaryFile) {
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(folder(), 64 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    atomicWriteData("old", target(), 0600);
    disk->fill();
    const std::string bigger(64 * 1024, 'x');
    const std::string fullDisk =
        "Could not write durable state file. There is not enough free space on this computer. Free some space, then "
        "try again.";

    EXPECT_EQ(errorOf([&] { atomicWriteData(bigger, target(), 0600); }), fullDisk);
    EXPECT_EQ(errorOf([&] { writeNewFileOnce(bigger, folder() / "new.json", 0600); }), fullDisk);
    EXPECT_EQ(readFile(target()), "old");
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{".small-disk-filler", "transaction.json"}));
}

// Room reserved ahead is taken from the disk at once, so that a disk that fills afterwards cannot
// refuse the write it was reserved for: the content replaces the old one whole, with the exact mode,
// cut to its size, and no temporary file stays; a reservation never committed leaves nothing.
TEST_F(DurableWrite, ReservedRoomIsTakenAtOnceAndHoldsTheWriteOnceTheDiskIsFull) {
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(folder(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    atomicWriteData("old", target(), 0600);
    const std::uintmax_t freeBefore = disk->freeBytes();
    {
        ReservedDurableFile unused(target(), 8192, 0600);
        EXPECT_LE(disk->freeBytes(), freeBefore - 8192) << "the reservation took no blocks";
    }
    EXPECT_EQ(disk->freeBytes(), freeBefore);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});

    ReservedDurableFile room(target(), 8192, 0640);
    disk->fill();
    room.commit(std::string(8000, 'n'));
    EXPECT_EQ(readFile(target()), std::string(8000, 'n'));
    EXPECT_EQ(modeOf(target()), 0640u);
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{".small-disk-filler", "transaction.json"}));
}

// Room that cannot be had is refused in the user's words, as a full disk, whether the blocks or the
// files (inodes) ran out, and nothing is left behind.
TEST_F(DurableWrite, RoomThatCannotBeReservedIsAFullDiskAndLeavesNothing) {
    const std::string refused =
        "Could not reserve room for durable state file. There is not enough free space on this computer. Free some "
        "space, then try again.";
    const std::string noFile = "Could not create durable state file. " + std::string(kNoNewFileAdvice);
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(folder(), 256 * 1024, whyNot, 32);
    if (!disk) GTEST_SKIP() << whyNot;
    atomicWriteData("old", target(), 0600);
    disk->fill();
    EXPECT_EQ(errorOf([&] { ReservedDurableFile(target(), 4096, 0600); }), refused);
    disk->makeRoom();
    disk->useUpFiles();
    EXPECT_EQ(errorOf([&] { ReservedDurableFile(target(), 4096, 0600); }), noFile);
    disk->makeRoom();
    EXPECT_EQ(readFile(target()), "old");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

// A folder that must grow to take the new name can be out of room at the rename itself (many file
// systems store names in blocks of the folder): the full-disk sentence is kept there too, and so
// are the old content and a folder without the temporary file.
TEST_F(DurableWrite, AFullDiskMetAtTheRenameIsNamedAndLeavesTheOldContent) {
    atomicWriteData("old", target(), 0600);
    const ReplacingRename outOfRoom = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(errorOf([&] { atomicWriteData("new", target(), 0600, outOfRoom); }),
              "Could not atomically commit durable state. There is not enough free space on this computer. Free some "
              "space, then try again.");
    EXPECT_EQ(readFile(target()), "old");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"transaction.json"});
}

// The two roads of a file written only where none is: the rename without replacement, and the
// exclusive create of the final name where the file system has no such rename.
TEST_F(DurableWrite, ANewFileIsWrittenOnceAndNeverReplacesOneThatIsThere) {
    struct Road {
        const char* name;
        NoReplaceRename rename;
    };
    const NoReplaceRename unsupported = [](const char*, const char*) {
        errno = EINVAL;
        return -1;
    };
    const Road roads[] = {{"rename without replacement", renameNoReplace}, {"exclusive create", unsupported}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const fs::path file = folder() / "README.md";
        fs::remove(file);
        EXPECT_TRUE(writeNewFileOnce("first\n", file, 0644, road.rename));
        EXPECT_EQ(readFile(file), "first\n");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
        EXPECT_FALSE(writeNewFileOnce("second\n", file, 0644, road.rename));
        EXPECT_EQ(readFile(file), "first\n");
        EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"README.md"});
    }

    const NoReplaceRename refused = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    EXPECT_THROW(writeNewFileOnce("x", folder() / "other.md", 0644, refused), std::system_error);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"README.md"});
}

TEST_F(DurableWrite, FolderSyncOfAMissingFolderFails) {
    EXPECT_EQ(errorOf([&] { fsyncDirectory(folder() / "missing"); }),
              "Could not open state directory for durability sync.");
    EXPECT_NO_THROW(fsyncDirectory(folder()));
}

TEST_F(DurableWrite, RecordsAreWrittenAsOneCompactObjectWithoutEmptyOptionals) {
    const GenerationRecord record{.version = "6.29.0", .path = "/g/6.29.0-0123456789ab"};
    atomicWrite(record, target(), 0600);
    EXPECT_EQ(readFile(target()), "{\"path\":\"\\/g\\/6.29.0-0123456789ab\",\"version\":\"6.29.0\"}");
    EXPECT_EQ(loadRecord<GenerationRecord>(target()), record);
}

}  // namespace
