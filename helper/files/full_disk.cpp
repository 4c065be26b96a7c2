// Recognising a full disk in the platform's errors and in npm's answers.

#include "files/full_disk.h"

#include "files/room_left.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

constexpr std::uintmax_t kSmallestBlockBytes = 4096;

// npm exits with the errno of the error that stopped it, negated, as an exit status (-28 & 0xff).
constexpr std::int32_t kNpmNoSpaceExitStatus = 256 - ENOSPC;

}  // namespace

FullDiskError::FullDiskError(std::string_view step)
    : HelperError(std::string(step) + " " + std::string(kFullDiskAdvice)) {}

bool isFullDiskCode(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool isFullDisk(const std::exception& error) {
    if (dynamic_cast<const FullDiskError*>(&error)) return true;
    const auto* platform = dynamic_cast<const std::system_error*>(&error);
    if (!platform) return false;
    // Both categories carry errno values here.
    const std::error_category& category = platform->code().category();
    return (category == std::generic_category() || category == std::system_category()) &&
           isFullDiskCode(platform->code().value());
}

void throwWriteError(int errorNumber, std::string_view step, const char* what) {
    if (isFullDiskCode(errorNumber)) throw FullDiskError(step);
    throw std::system_error(errorNumber, std::generic_category(), what);
}

bool hasRoomForFiles(const std::filesystem::path& folder, std::uintmax_t blocks) {
    const auto room = roomLeftFor(folder);
    if (!room) return true;
    const std::uintmax_t block = std::max<std::uintmax_t>(room->blockBytes, kSmallestBlockBytes);
    return room->bytes >= blocks * block && room->files >= blocks;
}

bool npmRanOutOfSpace(const CommandResult& run) {
    if (run.code == 0) return false;
    if (run.code == kNpmNoSpaceExitStatus) return true;
    const std::string& output = run.output;
    return output.find("ENOSPC") != std::string::npos || output.find("EDQUOT") != std::string::npos;
}
