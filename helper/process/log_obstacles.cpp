// Moves what no bounded log can be out of a log's way (log_obstacles.h).

#include "process/log_obstacles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "frame/kiv_control_helper.h"

namespace {

constexpr int kSetAsideNames = 9;

// What stands at the path when it is in a bounded log's way ("A folder"); nothing when the path is
// free, a regular file, a character device, or a link to one of those last two kinds.
std::optional<std::string> obstacleAt(const std::filesystem::path& log) {
    struct stat named {};
    if (::lstat(log.c_str(), &named) != 0 || S_ISREG(named.st_mode) || S_ISCHR(named.st_mode)) return std::nullopt;
    if (S_ISLNK(named.st_mode)) {
        struct stat target {};
        if (::stat(log.c_str(), &target) == 0 && S_ISCHR(target.st_mode)) return std::nullopt;
        return "A symbolic link";
    }
    if (S_ISDIR(named.st_mode)) return "A folder";
    if (S_ISFIFO(named.st_mode)) return "A FIFO";
    if (S_ISSOCK(named.st_mode)) return "A socket";
    return "A device file";
}

// The first free name of "<log>.set-aside", "<log>.set-aside-2", …, the obstacle renamed to it
// without replacing anything; nothing when none could be taken.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& log) {
    for (int number = 1; number <= kSetAsideNames; ++number) {
        const std::filesystem::path aside =
            log.string() + ".set-aside" + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (::renameat2(AT_FDCWD, log.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool makeWayForALog(const KivControlHelper& helper, const std::filesystem::path& log, std::string_view what) {
    const auto obstacle = obstacleAt(log);
    if (!obstacle) return true;
    const std::string place = helper.redactPath(log.string());
    const auto aside = setAside(log);
    if (!aside) {
        helper.noteForTheReply(*obstacle + " stands at " + place + ", where " + std::string(what) +
                               " goes, and could not be moved: remove it.");
        return false;
    }
    helper.noteForTheReply(*obstacle + " stood at " + place + ", where " + std::string(what) +
                           " goes: it was moved to " + helper.redactPath(aside->string()) + ", which you may remove, and " +
                           std::string(what) + " goes to " + place + " again.");
    return true;
}
