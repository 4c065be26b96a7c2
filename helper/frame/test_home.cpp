#include "frame/test_home.h"

namespace {

std::string withoutTrailingSlash(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<std::filesystem::path> honouredTestHome(const Environment& environment) {
    auto raw = environmentValue(environment, "KIV_CONTROL_TEST_HOME");
    if (!raw || raw->rfind("/tmp/", 0) != 0) return std::nullopt;

    std::error_code error;
    // /tmp itself may be a link (as on macOS); compare against where it really lies.
    auto tmp = std::filesystem::canonical("/tmp", error);
    if (error) return std::nullopt;
    auto resolved = std::filesystem::weakly_canonical(*raw, error);
    if (error) return std::nullopt;
    std::string tmpText = withoutTrailingSlash(tmp.string()) + "/";
    std::string resolvedText = withoutTrailingSlash(resolved.string());
    if (resolvedText.rfind(tmpText, 0) != 0 || resolvedText.size() <= tmpText.size()) return std::nullopt;

    return std::filesystem::path(withoutTrailingSlash(std::filesystem::path(*raw).lexically_normal().string()));
}
