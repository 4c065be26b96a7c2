/*
 * Words the noted providers as a clause that a reply can append to its message; a provider without
 * a display name appears as it was noted.
 */
#include "sessions/discovery/unread_sources.h"

namespace {

std::string displayName(const std::string& provider) {
    if (provider == "claude") return "Claude";
    if (provider == "codex") return "Codex";
    if (provider == "cursor") return "Cursor";
    return provider;
}

}  // namespace

std::string UnreadSources::messageNote(std::string_view ending) const {
    if (providers_.empty()) return "";
    const std::vector<std::string> names = providers();
    std::string listed;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Two names read "Claude and Codex", three "Claude, Codex and Cursor".
        if (index > 0) listed += index + 1 == names.size() ? " and " : ", ";
        listed += displayName(names[index]);
    }
    return "; the " + listed + " sessions " + std::string(ending);
}
