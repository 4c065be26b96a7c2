#include "sessions/discovery/pins_and_stars.h"

#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr const char* kPinnedComposersQuery =
    "SELECT value FROM ItemTable WHERE key = 'cursor/pinnedComposers' LIMIT 1";

// The trimmed, lower-cased, non-empty texts of an array, in order.
std::vector<std::string> lowercasedIds(const nlohmann::json* array, std::string (*normalize)(std::string_view)) {
    std::vector<std::string> ids;
    if (array == nullptr || !array->is_array()) return ids;
    for (const auto& element : *array) {
        if (!element.is_string()) continue;
        std::string id = normalize(element.get<std::string>());
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

std::string trimmedLowercased(std::string_view text) {
    return unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(text)));
}

const nlohmann::json* arrayMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    return member != nullptr && member->is_array() ? member : nullptr;
}

}  // namespace

SessionIdSet loadCodexPinnedIds(const std::filesystem::path& sessionsRoot) {
    const auto state = readJSONFile(sessionsRoot.parent_path() / ".codex-global-state.json");
    if (!state || !state->is_object()) return {};
    const auto ids = lowercasedIds(arrayMember(&*state, "pinned-thread-ids"), trimmedLowercased);
    return {ids.begin(), ids.end()};
}

SessionIdSet loadClaudeStarredIds(const std::filesystem::path& configFile) {
    const auto config = readJSONFile(configFile);
    if (!config || !config->is_object()) return {};
    const auto* prefs = objectMember(objectMember(&*config, "preferences"), "epitaxyPrefs");
    const auto ids = lowercasedIds(arrayMember(prefs, "starred-local-code-sessions"), normalizeClaudeSessionId);
    return {ids.begin(), ids.end()};
}

std::vector<std::string> parsePinnedComposerList(std::string_view text) {
    const auto value = parseBoundedJSONOrDiscarded(trimWhitespaceAndNewlines(std::string(text)));
    if (value.is_array()) return lowercasedIds(&value, trimmedLowercased);
    if (value.is_object()) {
        if (const auto* ids = arrayMember(&value, "composerIds")) return lowercasedIds(ids, trimmedLowercased);
        return lowercasedIds(arrayMember(&value, "ids"), trimmedLowercased);
    }
    return {};
}

SessionIdSet loadCursorPinnedIds(const std::filesystem::path& workspaceStorage, const SqliteQueryRunner& sqlite,
                                 UnreadSources& unread) {
    SessionIdSet pinned;
    for (const auto& workspace : folderEntries(workspaceStorage)) {
        const auto database = workspace.path / "state.vscdb";
        if (!fileFacts(database).isRegular) continue;
        const auto output = runReadOnlyQuery(sqlite, database, kPinnedComposersQuery);
        if (!output || !unicode_text::isValidUTF8(*output)) {
            unread.note("cursor");
            continue;
        }
        for (auto& id : parsePinnedComposerList(*output)) pinned.insert(std::move(id));
    }
    return pinned;
}
