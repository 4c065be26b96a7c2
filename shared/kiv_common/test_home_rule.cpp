// Judges the test home variable.

#include "kiv_common/test_home_rule.h"

namespace {

// Leaves a lone "/" standing, so the root never turns into an empty path.
std::string withoutTrailingSlash(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<std::filesystem::path> honouredTestHome(const std::map<std::string, std::string>& environment) {
    const auto raw = environment.find("KIV_CONTROL_TEST_HOME");
    if (raw == environment.end() || raw->second.rfind("/tmp/", 0) != 0) return std::nullopt;

    std::error_code error;
    // /tmp itself may be a link (as on macOS); compare against where it really lies.
    const auto tmp = std::filesystem::canonical("/tmp", error);
    if (error) return std::nullopt;
    // The home need not exist yet: links are resolved in the part that does, and the rest is
    // normalised as text.
    const auto resolved = std::filesystem::weakly_canonical(raw->second, error);
    if (error) return std::nullopt;
    const std::string tmpText = withoutTrailingSlash(tmp.string()) + "/";
    const std::string resolvedText = withoutTrailingSlash(resolved.string());
    // The slash ending tmpText keeps out a sibling such as "/tmpfoo", and "/tmp/." resolves to
    // "/tmp", which lacks that slash and is refused.
    if (resolvedText.rfind(tmpText, 0) != 0 || resolvedText.size() <= tmpText.size()) return std::nullopt;

    // Resolving only decides; the answer keeps its links, and "/tmp/a/../b/" comes back as
    // "/tmp/b".
    return std::filesystem::path(withoutTrailingSlash(std::filesystem::path(raw->second).lexically_normal().string()));
}
