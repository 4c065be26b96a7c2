// Reads the boot id, honouring the test override only under an honoured test home.

#include "boot_id.h"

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

}  // namespace

std::optional<std::string> currentBootId(const std::filesystem::path& storeRoot, const EnvironmentMap& environment) {
    const std::filesystem::path override = storeRoot / "test-boot-id";
    std::error_code error;
    if (honouredTestHome(environment) && std::filesystem::exists(std::filesystem::symlink_status(override, error))) {
        return bootIdIn(override);
    }
    return bootIdIn("/proc/sys/kernel/random/boot_id");
}

bool isSameBoot(const std::string& recorded, const std::optional<std::string>& current) {
    return current && !recorded.empty() && recorded == *current;
}
