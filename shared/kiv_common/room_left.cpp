// The kernel's account of the room left: statvfs, and the user's quota through quotactl_fd.

#include "kiv_common/room_left.h"

#include <fcntl.h>
#include <sys/quota.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace {

// `room`, or less when `used` comes close to `limit` (0: no limit), all in the same unit.
std::uintmax_t belowLimit(std::uintmax_t limit, std::uintmax_t used, std::uintmax_t room) {
    if (limit == 0) return room;
    return std::min(room, limit > used ? limit - used : 0);
}

// The kernel refuses further allocation past a soft limit once its grace time has run out.
bool pastGrace(std::uintmax_t softLimit, std::uintmax_t used, std::uint64_t graceEnds, std::time_t now) {
    return softLimit != 0 && used >= softLimit && graceEnds != 0 && static_cast<std::time_t>(graceEnds) <= now;
}

// The user's quota on the file system of the open folder, when the kernel keeps one (ESRCH when
// quotas are off there, ENOSYS or EINVAL where it cannot be asked this way).
std::optional<if_dqblk> quotaOf(int folder) {
#ifdef SYS_quotactl_fd
    if_dqblk quota{};
    if (::syscall(SYS_quotactl_fd, folder, QCMD(Q_GETQUOTA, USRQUOTA), ::getuid(), &quota) == 0) return quota;
#else
    (void)folder;
#endif
    return std::nullopt;
}

}  // namespace

RoomLeft roomWithin(const struct statvfs& facts, const std::optional<if_dqblk>& quota, std::time_t now) {
    // No count of files at all is no limit of them: such a file system makes its inodes as it goes.
    const std::uintmax_t files = facts.f_files == 0 ? kNoLimitOfFiles : static_cast<std::uintmax_t>(facts.f_favail);
    RoomLeft room{static_cast<std::uintmax_t>(facts.f_bavail) * facts.f_frsize, files, facts.f_bsize};
    if (!quota) return room;
    if (quota->dqb_valid & QIF_BLIMITS) {
        // Limits count blocks of QIF_DQBLKSIZE bytes; the space used is in bytes.
        const std::uintmax_t hard = quota->dqb_bhardlimit * QIF_DQBLKSIZE;
        const std::uintmax_t soft = quota->dqb_bsoftlimit * QIF_DQBLKSIZE;
        room.bytes = belowLimit(hard, quota->dqb_curspace, room.bytes);
        if (pastGrace(soft, quota->dqb_curspace, quota->dqb_btime, now)) room.bytes = 0;
    }
    if (quota->dqb_valid & QIF_ILIMITS) {
        room.files = belowLimit(quota->dqb_ihardlimit, quota->dqb_curinodes, room.files);
        if (pastGrace(quota->dqb_isoftlimit, quota->dqb_curinodes, quota->dqb_itime, now)) room.files = 0;
    }
    return room;
}

std::optional<RoomLeft> roomLeftFor(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct statvfs facts {};
    std::optional<RoomLeft> room;
    if (::fstatvfs(descriptor, &facts) == 0) room = roomWithin(facts, quotaOf(descriptor), std::time(nullptr));
    ::close(descriptor);
    return room;
}
