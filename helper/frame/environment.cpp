#include "frame/environment.h"

#include <string_view>

#include "kiv_shared/machine_zone.h"

// Read straight into the map, with no list of entries or copies of their halves on the way: every
// helper run reads it before its command.
Environment currentProcessEnvironment() {
    Environment result;
    machine_zone::forEachChildEnvironmentEntry([&result](std::string_view text) {
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) return;
        result.try_emplace(std::string(text.substr(0, equals)), text.substr(equals + 1));
    });
    return result;
}

std::optional<std::string> environmentValue(const Environment& environment, const std::string& key) {
    auto found = environment.find(key);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> environmentBlock(const Environment& environment) {
    std::vector<std::string> block;
    block.reserve(environment.size());
    for (const auto& [key, value] : environment) block.push_back(key + "=" + value);
    return block;
}
