// The room a check for room counts: blocks, files (inodes) and the user's quota, each as the kernel
// reports it, so that a home out of inodes or at its quota is not taken for one with room.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "files/full_disk.h"
#include "kiv_common/room_left.h"
#include "runtime_state_fixture.h"
#include "support/machine/small_disk.h"

namespace {

constexpr std::time_t kNow = 1'800'000'000;

// A file system with 1000 free blocks of 4 KiB and 50 free files of 100 for an unprivileged writer.
struct statvfs roomyDisk() {
    struct statvfs facts {};
    facts.f_bsize = 4096;
    facts.f_frsize = 4096;
    facts.f_bavail = 1000;
    facts.f_files = 100;
    facts.f_ffree = 50;
    facts.f_favail = 50;
    return facts;
}

// The members of Q_GETQUOTA's answer that room depends on, in its order, each zero unless named, so
// that a case names only what it sets.
struct QuotaAnswer {
    std::uint64_t dqb_bhardlimit = 0;
    std::uint64_t dqb_bsoftlimit = 0;
    std::uint64_t dqb_curspace = 0;
    std::uint64_t dqb_ihardlimit = 0;
    std::uint64_t dqb_isoftlimit = 0;
    std::uint64_t dqb_curinodes = 0;
    std::uint64_t dqb_btime = 0;
    std::uint64_t dqb_itime = 0;
    std::uint32_t dqb_valid = 0;
};

if_dqblk kernelAnswer(const QuotaAnswer& answer) {
    if_dqblk quota{};
    quota.dqb_bhardlimit = answer.dqb_bhardlimit;
    quota.dqb_bsoftlimit = answer.dqb_bsoftlimit;
    quota.dqb_curspace = answer.dqb_curspace;
    quota.dqb_ihardlimit = answer.dqb_ihardlimit;
    quota.dqb_isoftlimit = answer.dqb_isoftlimit;
    quota.dqb_curinodes = answer.dqb_curinodes;
    quota.dqb_btime = answer.dqb_btime;
    quota.dqb_itime = answer.dqb_itime;
    quota.dqb_valid = answer.dqb_valid;
    return quota;
}

struct QuotaCase {
    const char* name;
    QuotaAnswer quota;
    RoomLeft room;
};

void PrintTo(const QuotaCase& quota, std::ostream* out) { *out << quota.name; }

class RoomWithinQuota : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(RoomWithinQuota, IsWhatTheKernelStillLetsTheUserWrite) {
    const RoomLeft room = roomWithin(roomyDisk(), kernelAnswer(GetParam().quota), kNow);
    EXPECT_EQ(room.bytes, GetParam().room.bytes);
    EXPECT_EQ(room.files, GetParam().room.files);
    EXPECT_EQ(room.blockBytes, 4096u);
}

// Limits in blocks of 1 KiB, the space used in bytes, as Q_GETQUOTA answers.
INSTANTIATE_TEST_SUITE_P(
    Kernel, RoomWithinQuota,
    ::testing::Values(
        QuotaCase{"noLimits", {.dqb_valid = QIF_ALL}, {4'096'000, 50}},
        QuotaCase{"belowTheHardLimits",
                  {.dqb_bhardlimit = 100, .dqb_curspace = 90 * 1024, .dqb_ihardlimit = 20, .dqb_curinodes = 15,
                   .dqb_valid = QIF_ALL},
                  {10 * 1024, 5}},
        QuotaCase{"atTheHardLimits",
                  {.dqb_bhardlimit = 100, .dqb_curspace = 100 * 1024, .dqb_ihardlimit = 20, .dqb_curinodes = 20,
                   .dqb_valid = QIF_ALL},
                  {0, 0}},
        QuotaCase{"pastTheSoftLimitsWithinTheirGrace",
                  {.dqb_bhardlimit = 200, .dqb_bsoftlimit = 100, .dqb_curspace = 150 * 1024, .dqb_ihardlimit = 40,
                   .dqb_isoftlimit = 20, .dqb_curinodes = 30, .dqb_btime = kNow + 60, .dqb_itime = kNow + 60,
                   .dqb_valid = QIF_ALL},
                  {50 * 1024, 10}},
        QuotaCase{"pastTheSoftLimitsWhoseGraceRanOut",
                  {.dqb_bhardlimit = 200, .dqb_bsoftlimit = 100, .dqb_curspace = 150 * 1024, .dqb_ihardlimit = 40,
                   .dqb_isoftlimit = 20, .dqb_curinodes = 30, .dqb_btime = kNow - 1, .dqb_itime = kNow - 1,
                   .dqb_valid = QIF_ALL},
                  {0, 0}},
        QuotaCase{"aQuotaAboveWhatTheDiskHas",
                  {.dqb_bhardlimit = 1'000'000, .dqb_ihardlimit = 1'000'000, .dqb_valid = QIF_ALL},
                  {4'096'000, 50}},
        QuotaCase{"limitsTheAnswerDoesNotMarkValid",
                  {.dqb_bhardlimit = 100, .dqb_curspace = 100 * 1024, .dqb_ihardlimit = 20, .dqb_curinodes = 20,
                   .dqb_valid = QIF_USAGE},
                  {4'096'000, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomWithoutQuota, IsWhatStatvfsLeavesAnUnprivilegedWriter) {
    const RoomLeft room = roomWithin(roomyDisk(), std::nullopt, kNow);
    EXPECT_EQ(room.bytes, 4'096'000u);
    EXPECT_EQ(room.files, 50u);
}

// btrfs makes its inodes as it goes, and vfat has none: both report no count of files at all.
TEST(RoomWithoutAnInodeCount, HasNoLimitOfFilesButTheQuotas) {
    struct statvfs facts = roomyDisk();
    facts.f_files = facts.f_ffree = facts.f_favail = 0;
    EXPECT_EQ(roomWithin(facts, std::nullopt, kNow).files, kNoLimitOfFiles);
    EXPECT_EQ(roomWithin(facts, kernelAnswer({.dqb_ihardlimit = 20, .dqb_curinodes = 15, .dqb_valid = QIF_ALL}), kNow).files, 5u);
}

// A real disk of a file system users keep their homes on. `fewFiles`: one whose files (inodes)
// are few enough to use up in a moment, with blocks to spare. `pagesLeftExactly`: one that a
// fill leaves with exactly the free pages asked for (a tmpfs); the others keep blocks of their own
// aside (for their metadata, for root), so that what a fill leaves them is theirs to say.
struct RealDisk {
    const char* name;
    std::function<std::unique_ptr<SmallDisk>(const std::filesystem::path&, std::string&)> mount;
    bool fewFiles;
    bool pagesLeftExactly = false;
};

void PrintTo(const RealDisk& disk, std::ostream* out) { *out << disk.name; }

std::unique_ptr<SmallDisk> smallImage(const std::filesystem::path& folder, const std::string& type, std::string& whyNot) {
    return SmallDisk::tryMountImage(folder, type, 8 << 20, whyNot);
}

class RoomForFiles : public RuntimeStateTest, public ::testing::WithParamInterface<RealDisk> {};

// Room for files is refused when the blocks or the files (inodes) run short, whichever runs short
// first, with the advice of what ran short (removing files where files did, freeing space where
// blocks did), and given again once there is room; a disk that counts no files never runs short
// of them.
TEST_P(RoomForFiles, CountsFreeFilesAsWellAsFreeBlocks) {
    const std::filesystem::path folder = home_.path() / "small";
    std::filesystem::create_directory(folder);
    std::string whyNot;
    const auto disk = GetParam().mount(folder, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    EXPECT_EQ(roomShortfall(folder, 4), std::nullopt);

    if (GetParam().fewFiles) {
        disk->useUpFiles(3);
        EXPECT_GT(disk->freeBytes(), 100u * 4096) << "blocks ran short, not files";
        EXPECT_EQ(roomShortfall(folder, 4), kNoNewFileAdvice);
        EXPECT_EQ(roomShortfall(folder, 3), std::nullopt);
        disk->makeRoom();
        disk->useUpFiles();
        EXPECT_EQ(fullDiskAdvice(folder / "a file not yet made"), kNoNewFileAdvice);
        disk->makeRoom();
    }

    // Only a disk whose fill leaves exactly the pages asked for says how many it has left.
    if (GetParam().pagesLeftExactly) {
        disk->fill(3);
        EXPECT_EQ(roomShortfall(folder, 4), kNoSpaceAdvice);
        EXPECT_EQ(roomShortfall(folder, 3), std::nullopt);
        disk->makeRoom();
    }
    disk->fill();
    EXPECT_EQ(fullDiskAdvice(folder / "a file not yet made"), kNoSpaceAdvice);
    disk->makeRoom();
    EXPECT_EQ(roomShortfall(folder, 4), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, RoomForFiles,
    ::testing::Values(
        RealDisk{"tmpfsOf64Files", [](const auto& folder, auto& whyNot) { return SmallDisk::tryMount(folder, 1 << 20, whyNot, 64); },
                 true, true},
        RealDisk{"tmpfsWithoutAnInodeCount",
                 [](const auto& folder, auto& whyNot) { return SmallDisk::tryMount(folder, 1 << 20, whyNot, 0); }, false,
                 true},
        RealDisk{"btrfs", [](const auto& folder, auto& whyNot) { return smallImage(folder, "btrfs", whyNot); }, false},
        RealDisk{"xfs", [](const auto& folder, auto& whyNot) { return smallImage(folder, "xfs", whyNot); }, false},
        RealDisk{"ext4", [](const auto& folder, auto& whyNot) { return smallImage(folder, "ext4", whyNot); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
