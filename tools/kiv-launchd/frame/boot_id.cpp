// Reads the boot id, honouring the test override only under an honoured test home.

#include "frame/boot_id.h"

#include <ctime>

#include <sys/stat.h>

#include "kiv_common/bounded_input.h"
#include "kiv_common/test_home_rule.h"

namespace {

constexpr std::size_t maximumBootIdBytes = 128;

// The first line, if it is a short run of printable ASCII.
std::optional<std::string> bootIdIn(const std::filesystem::path& file) {
    const auto text = readBoundedRegularFile(file, maximumBootIdBytes);
    if (!text) return std::nullopt;
    std::string id = text->substr(0, text->find('\n'));
    if (id.empty()) return std::nullopt;
    for (const char character : id) {
        if (character <= ' ' || character > '~') return std::nullopt;
    }
    return id;
}

std::chrono::system_clock::time_point timePointOf(const timespec& time) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

// The store's "test-boot-id", when an honoured test home plays a boot of its own with it.
std::optional<std::filesystem::path> testBootFile(const std::filesystem::path& storeRoot, const EnvironmentMap& environment) {
    const std::filesystem::path override = storeRoot / "test-boot-id";
    std::error_code error;
    if (honouredTestHome(environment) && std::filesystem::exists(std::filesystem::symlink_status(override, error))) {
        return override;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> currentBootId(const std::filesystem::path& storeRoot, const EnvironmentMap& environment) {
    if (const auto override = testBootFile(storeRoot, environment)) return bootIdIn(*override);
    return bootIdIn("/proc/sys/kernel/random/boot_id");
}

std::optional<std::chrono::system_clock::time_point> currentBootStart(const std::filesystem::path& storeRoot,
                                                                      const EnvironmentMap& environment) {
    if (const auto override = testBootFile(storeRoot, environment)) return fileWrittenAt(*override);
    // The wall clock now, less the time since boot (suspended time included).
    timespec now{}, sinceBoot{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) {
        return std::nullopt;
    }
    return timePointOf(now) - (timePointOf(sinceBoot) - std::chrono::system_clock::time_point());
}

std::optional<std::chrono::system_clock::time_point> fileWrittenAt(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return timePointOf(status.st_mtim);
}

bool isSameBoot(const std::string& recorded, const std::optional<std::string>& current) {
    return current && !recorded.empty() && recorded == *current;
}
