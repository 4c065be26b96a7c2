// Reads the boot id, honouring the test override only inside /tmp.

#include "boot_id.h"

#include <algorithm>

#include "bounded_input.h"

namespace {

constexpr std::size_t maximumBootIdBytes = 128;

bool liesUnderTemporaryFolder(const std::filesystem::path& path) {
    std::error_code error;
    const auto temporary = std::filesystem::canonical("/tmp", error);
    if (error) return false;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const auto [temporaryEnd, resolvedAt] =
        std::mismatch(temporary.begin(), temporary.end(), resolved.begin(), resolved.end());
    return temporaryEnd == temporary.end() && resolvedAt != resolved.end();
}

// The first line, if it is a short run of printable ASCII.
std::string bootIdIn(const std::filesystem::path& file) {
    const auto text = readBoundedRegularFile(file, maximumBootIdBytes);
    if (!text) return {};
    std::string id = text->substr(0, text->find('\n'));
    for (const char character : id) {
        if (character <= ' ' || character > '~') return {};
    }
    return id;
}

}  // namespace

std::string currentBootId(const std::filesystem::path& storeRoot) {
    if (liesUnderTemporaryFolder(storeRoot)) {
        if (std::string id = bootIdIn(storeRoot / "test-boot-id"); !id.empty()) return id;
    }
    return bootIdIn("/proc/sys/kernel/random/boot_id");
}
