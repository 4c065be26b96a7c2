// The fake npm registry fixture and the environment in which real npm uses only it.

#include "support/servers/fake_registry.h"

#include <algorithm>
#include <cctype>

#include "support/temp_home.h"

namespace {

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// npm reads settings from any variable named npm_config_* (in any case) and honours proxies.
bool steersNpm(const std::string& key) {
    const std::string name = lowercase(key);
    return name.starts_with("npm_config_") || name == "http_proxy" || name == "https_proxy" || name == "all_proxy";
}

}  // namespace

FakeRegistry::FakeRegistry(const std::vector<std::string>& switches) : process_("fake-registry.js", switches) {}

std::string FakeRegistry::url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

std::filesystem::path FakeRegistry::npmCache(const TempHome& home) { return home.path() / ".npm-test-cache"; }

Environment FakeRegistry::npmEnvironment(const TempHome& home) const {
    Environment environment = home.environment();
    std::erase_if(environment, [](const auto& entry) { return steersNpm(entry.first); });
    environment["NPM_CONFIG_REGISTRY"] = url();
    environment["NPM_CONFIG_CACHE"] = npmCache(home).string();
    return environment;
}

bool nodeAndNpmAvailable() { return programOnPath("node") && programOnPath("npm"); }
