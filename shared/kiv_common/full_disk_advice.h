#pragma once
// What a user reads after a write the disk refused (ENOSPC, or EDQUOT of a used-up quota), in the
// same words from the helper and from kiv-launchd. A disk can run out of room for bytes or of files
// (inodes): the first is mended by freeing space, the second only by removing files, however much
// space is free, so the sentence says which the disk that holds the write lacks.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "kiv_common/room_left.h"

inline constexpr std::string_view kNoSpaceAdvice =
    "There is not enough free space on this computer. Free some space, then try again.";
inline constexpr std::string_view kNoNewFileAdvice =
    "No new file can be made on this computer's disk: it holds as many files as it can, however much space is "
    "free. Remove some files (making files smaller does not help), then try again.";
// Every advice, for a caller that looks for one in another program's words.
inline constexpr std::array<std::string_view, 2> kFullDiskAdvices{kNoSpaceAdvice, kNoNewFileAdvice};

// The advice for a disk with `room` left that refused `files` new small files (one for a write that
// failed): kNoNewFileAdvice where it counts its files and leaves fewer than that (to an
// unprivileged writer, within the user's quota) while it has their blocks, else kNoSpaceAdvice
// (a disk short of both, as one that makes its files from its blocks is once they run out, is
// mended by freeing space too).
std::string_view fullDiskAdvice(const RoomLeft& room, std::uintmax_t files = 1);
// The same for the disk that holds `where` (a file or a folder; the nearest folder of it that
// exists is asked); kNoSpaceAdvice when none can be asked.
std::string_view fullDiskAdvice(const std::filesystem::path& where, std::uintmax_t files = 1);
