// On Linux the agents follow the XDG base directories: $XDG_CONFIG_HOME when it is an absolute
// path (a relative one is ignored, as the specification of those folders asks), else ".config".
#include "platform/agent_folders.h"

std::filesystem::path agentApplicationSupportFolder(const std::filesystem::path& home, const Environment& environment) {
    if (const auto configured = environmentValue(environment, "XDG_CONFIG_HOME");
        configured && !configured->empty() && configured->front() == '/') {
        return *configured;
    }
    return home / ".config";
}

std::filesystem::path sqlite3ProgramPath() { return "/usr/bin/sqlite3"; }
