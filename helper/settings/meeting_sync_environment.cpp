/*
 * Layers three sources over a copy of the base, later ones winning; a blank scripts folder leaves
 * any KIV_SCRIPTS_DIR from the earlier layers as it was.
 */
#include "settings/meeting_sync_environment.h"

#include "frame/whitespace_trim.h"

Environment meetingSyncChildEnvironment(const Environment& base, const Environment& launchAgent,
                                        const std::optional<std::string>& liveScriptsDir) {
    Environment environment = base;
    for (const auto& [key, value] : launchAgent) environment[key] = value;
    const std::string scripts = trimWhitespaceAndNewlines(liveScriptsDir.value_or(""));
    if (!scripts.empty()) environment["KIV_SCRIPTS_DIR"] = scripts;
    return environment;
}
