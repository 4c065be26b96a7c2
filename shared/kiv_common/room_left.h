#pragma once
// What a file system still takes from this user, read as the kernel reports it: the blocks and the
// files (inodes) statvfs leaves an unprivileged writer, lowered to what the user's disk quota still
// allows where one is set. A disk can refuse a write for any of the three (ENOSPC for blocks and
// inodes, EDQUOT for the quota), so a check for room counts all of them.

#include <sys/statvfs.h>

#include <linux/quota.h>

#include <ctime>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

// The files left on a file system that reports no count of them (f_files 0: btrfs, which makes its
// inodes as it goes, vfat, a tmpfs mounted without a limit of inodes): it has no limit of files.
inline constexpr std::uintmax_t kNoLimitOfFiles = std::numeric_limits<std::uintmax_t>::max();

struct RoomLeft {
    std::uintmax_t bytes = 0;
    std::uintmax_t files = 0;
    // The file system's preferred block size (f_bsize), in which a small file takes its room.
    std::uintmax_t blockBytes = 0;
};

// The bytes a small file takes there: a block of the preferred size, or 4 KiB where that is less.
inline std::uintmax_t smallFileBytes(const RoomLeft& room) {
    constexpr std::uintmax_t smallestBlockBytes = 4096;
    return room.blockBytes > smallestBlockBytes ? room.blockBytes : smallestBlockBytes;
}

// The room of `facts` (f_bavail blocks of f_frsize, f_favail files, or kNoLimitOfFiles where it
// counts none), within what `quota` (the kernel's
// answer for this user, when it keeps one) still allows at `now`: below a hard limit, and nothing at
// all past a soft limit whose grace time has run out. A limit of 0, or one the answer does not mark
// valid, is none.
RoomLeft roomWithin(const struct statvfs& facts, const std::optional<if_dqblk>& quota, std::time_t now);

// The room of the file system that holds `folder`, nothing when it cannot be asked.
std::optional<RoomLeft> roomLeftFor(const std::filesystem::path& folder);
