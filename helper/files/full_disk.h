#pragma once
// A full disk (or a used-up disk quota) told apart from every other failure to write, so that each
// step of installing, updating and restoring the server says so in the user's words and what to do,
// rather than in the platform's ("No space left on device", or the "Input/output error" of a copy
// that stopped short).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/command_result.h"
#include "frame/helper_error.h"
#include "kiv_common/full_disk_advice.h"

// A write that failed because the disk is full: `step` (a sentence saying what could not be
// written) followed by `advice`, what the user reads after it (`kiv_common/full_disk_advice.h`:
// free space, or remove files where the disk is out of files).
class FullDiskError : public HelperError {
public:
    FullDiskError(std::string_view step, std::string_view advice);
    // The advice for the disk that holds `where`, the file or folder that could not be written.
    FullDiskError(std::string_view step, const std::filesystem::path& where);
    const std::string& advice() const { return advice_; }

private:
    std::string advice_;
};

// ENOSPC or EDQUOT.
bool isFullDiskCode(int errorNumber);

// Whether `error` is a FullDiskError, or a std::system_error (std::filesystem::filesystem_error
// included) whose code is ENOSPC or EDQUOT.
bool isFullDisk(const std::exception& error);
// The advice a full disk `error` (isFullDisk) gives, for as long as it lives: a FullDiskError's own,
// that of the disk of the file a std::filesystem::filesystem_error names, else kNoSpaceAdvice.
std::string_view fullDiskAdviceOf(const std::exception& error);

// Throws FullDiskError(step, where) when `errorNumber` says the disk is full, else std::system_error
// of `errorNumber` with `what`.
[[noreturn]] void throwWriteError(int errorNumber, std::string_view step, const char* what,
                                  const std::filesystem::path& where);

// What the file system that holds `folder` lacks of the room of `blocks` new files of a block each:
// that many blocks of 4 KiB (or of its own block size, when that is larger) and that many files
// (inodes), where it counts them, for an unprivileged writer and within the user's disk quota
// (`kiv_common/room_left.h`). Nothing when it has that room, else the advice for what it lacks
// (`fullDiskAdvice`). A folder that cannot be asked counts as having room: the write itself then
// says what is wrong.
std::optional<std::string_view> roomShortfall(const std::filesystem::path& folder, std::uintmax_t blocks);

// Whether a run of npm ended for want of space: npm names the error's code in what it prints
// (ENOSPC or EDQUOT, as text or under "code" in its JSON error), and exits with the negated errno,
// 228 for ENOSPC, which is all there is to go by when its output went to the helper log.
bool npmRanOutOfSpace(const CommandResult& run);
