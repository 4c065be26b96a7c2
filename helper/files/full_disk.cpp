// Recognising a full disk in the platform's errors and in npm's answers.

#include "files/full_disk.h"

#include "kiv_common/room_left.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace {

// npm exits with the errno of the error that stopped it, negated, as an exit status (-28 & 0xff).
constexpr std::int32_t kNpmNoSpaceExitStatus = 256 - ENOSPC;

}  // namespace

FullDiskError::FullDiskError(std::string_view step, std::string_view advice)
    : HelperError(std::string(step) + " " + std::string(advice)), advice_(advice) {}

// The advice is worked out here, while the error is being made, so the message and advice() carry
// the same text.
FullDiskError::FullDiskError(std::string_view step, const std::filesystem::path& where)
    : FullDiskError(step, fullDiskAdvice(where)) {}

bool isFullDiskCode(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool isFullDisk(const std::exception& error) {
    if (dynamic_cast<const FullDiskError*>(&error)) return true;
    const auto* platform = dynamic_cast<const std::system_error*>(&error);
    if (!platform) return false;
    // Both categories carry errno values here.
    const std::error_category& category = platform->code().category();
    // The number means an errno only within these two categories; the same value in another
    // category, such as a library's own, is a different error and must not match.
    return (category == std::generic_category() || category == std::system_category()) &&
           isFullDiskCode(platform->code().value());
}

std::string_view fullDiskAdviceOf(const std::exception& error) {
    if (const auto* full = dynamic_cast<const FullDiskError*>(&error)) return full->advice();
    // An error that names no path falls through to the general advice, since there is no disk to
    // ask about.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error); file && !file->path1().empty()) {
        return fullDiskAdvice(file->path1());
    }
    return kNoSpaceAdvice;
}

void throwWriteError(int errorNumber, std::string_view step, const char* what, const std::filesystem::path& where) {
    if (isFullDiskCode(errorNumber)) throw FullDiskError(step, where);
    throw std::system_error(errorNumber, std::generic_category(), what);
}

std::optional<std::string_view> roomShortfall(const std::filesystem::path& folder, std::uintmax_t blocks) {
    const auto room = roomLeftFor(folder);
    if (!room) return std::nullopt;
    // Both counts must suffice. For 10 blocks at 4096 bytes each that is 40960 bytes and 10 files,
    // so ample bytes with 9 files left still yields advice.
    if (room->bytes >= blocks * smallFileBytes(*room) && room->files >= blocks) return std::nullopt;
    return fullDiskAdvice(*room, blocks);
}

bool npmRanOutOfSpace(const CommandResult& run) {
    // A successful run may still print either name, in a warning for instance, so the status is
    // looked at before the output.
    if (run.code == 0) return false;
    if (run.code == kNpmNoSpaceExitStatus) return true;
    const std::string& output = run.output;
    return output.find("ENOSPC") != std::string::npos || output.find("EDQUOT") != std::string::npos;
}
