#pragma once
// A full disk (or a used-up disk quota) told apart from every other failure to write, so that each
// step of installing, updating and restoring the server says so in the user's words and what to do,
// rather than in the platform's ("No space left on device", or the "Input/output error" of a copy
// that stopped short).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "frame/command_result.h"
#include "frame/helper_error.h"

// What a user reads after the sentence of the step that could not write.
inline constexpr std::string_view kFullDiskAdvice =
    "There is not enough free space on this computer. Free some space, then try again.";

// A write that failed because the disk is full: `step` (a sentence saying what could not be
// written) followed by kFullDiskAdvice.
class FullDiskError : public HelperError {
public:
    explicit FullDiskError(std::string_view step);
};

// ENOSPC or EDQUOT.
bool isFullDiskCode(int errorNumber);

// Whether `error` is a FullDiskError, or a std::system_error (std::filesystem::filesystem_error
// included) whose code is ENOSPC or EDQUOT.
bool isFullDisk(const std::exception& error);

// Throws FullDiskError(step) when `errorNumber` says the disk is full, else std::system_error of
// `errorNumber` with `what`.
[[noreturn]] void throwWriteError(int errorNumber, std::string_view step, const char* what);

// Whether the file system that holds `folder` takes `blocks` new files of a block each: that many
// blocks of 4 KiB (or of its own block size, when that is larger) and that many files (inodes), where
// it counts them, for an unprivileged writer and within the user's disk quota (`files/room_left.h`). A folder that
// cannot be asked counts as having room: the write itself then says what is wrong.
bool hasRoomForFiles(const std::filesystem::path& folder, std::uintmax_t blocks);

// Whether a run of npm ended for want of space: npm names the error's code in what it prints
// (ENOSPC or EDQUOT, as text or under "code" in its JSON error), and exits with the negated errno,
// 228 for ENOSPC, which is all there is to go by when its output went to the helper log.
bool npmRanOutOfSpace(const CommandResult& run);
