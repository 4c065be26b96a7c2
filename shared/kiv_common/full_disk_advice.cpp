// The full-disk advice, chosen by what the disk still takes.

#include "kiv_common/full_disk_advice.h"

std::string_view fullDiskAdvice(const RoomLeft& room, std::uintmax_t files) {
    const bool blocksLeft = room.bytes >= files * smallFileBytes(room);
    return room.files < files && blocksLeft ? kNoNewFileAdvice : kNoSpaceAdvice;
}

std::string_view fullDiskAdvice(const std::filesystem::path& where, std::uintmax_t files) {
    // The write that failed may have been the one to make the file, or its folder.
    for (std::filesystem::path folder = where; !folder.empty(); folder = folder.parent_path()) {
        if (const auto room = roomLeftFor(folder)) return fullDiskAdvice(*room, files);
        if (folder == folder.parent_path()) break;
    }
    return kNoSpaceAdvice;
}
