// Composes the environment a job is loaded with.

#include "frame/job_environment.h"

#include <array>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr const char* defaultSearchPath = "/usr/bin:/bin:/usr/sbin:/sbin";
constexpr std::array sessionVariables = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR",
                                         "DBUS_SESSION_BUS_ADDRESS"};

void addUserDatabaseEntries(EnvironmentMap& environment) {
    const passwd* user = ::getpwuid(::getuid());
    if (!user) return;
    environment["USER"] = user->pw_name;
    environment["LOGNAME"] = user->pw_name;
    if (user->pw_shell && *user->pw_shell) environment["SHELL"] = user->pw_shell;
    if (!environment.contains("HOME") && user->pw_dir) environment["HOME"] = user->pw_dir;
}

}  // namespace

EnvironmentMap loadedEnvironment(const EnvironmentMap& jobEntries, const EnvironmentMap& caller) {
    EnvironmentMap environment = {{"PATH", defaultSearchPath}};
    if (const auto home = caller.find("HOME"); home != caller.end() && !home->second.empty()) {
        environment["HOME"] = home->second;
    }
    addUserDatabaseEntries(environment);
    for (const char* name : sessionVariables) {
        if (const auto value = caller.find(name); value != caller.end()) environment[name] = value->second;
    }
    for (const auto& [name, value] : jobEntries) environment[name] = value;
    return environment;
}

EnvironmentMap currentEnvironment() {
    EnvironmentMap environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos && equals > 0) environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}
