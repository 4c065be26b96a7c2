#include "frame/environment.h"

#include "kiv_shared/machine_zone.h"

Environment currentProcessEnvironment() {
    Environment result;
    for (const std::string& text : machine_zone::childEnvironmentEntries()) {
        auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        result.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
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
