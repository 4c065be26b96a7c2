#include "sessions/discovery/pins_and_stars.h"

#include <map>

#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// The workspaces one sqlite3 run reads: every workspace of most users in one run, and a run that
// hangs or floods past its limits costs a bounded part of the pins of a home with thousands.
constexpr std::size_t kWorkspacesPerRun = 500;

// Asks the workspace database `path` under the schema name w<index> for its pinned composers: one
// JSON line [{"workspace":index,"pins":text or null}] when it could be read, none when not. Each
// database has its own schema name, so a failed ATTACH can never answer with another's rows.
std::string pinnedComposersStatements(std::size_t index, const std::filesystem::path& path) {
    const std::string schema = "w" + std::to_string(index);
    return "ATTACH " + sqlTextLiteral(path.string()) + " AS " + schema + ";\n" + "SELECT " + std::to_string(index) +
           " AS workspace, (SELECT CAST(value AS TEXT) FROM " + schema +
           ".ItemTable WHERE key = 'cursor/pinnedComposers' LIMIT 1) AS pins;\n" + "DETACH " + schema + ";\n";
}

// The pins each answering workspace below `count` printed, by its index; a line that is no such
// answer is left out.
std::map<std::size_t, std::string> pinsByWorkspace(std::string_view output, std::size_t count) {
    std::map<std::size_t, std::string> pins;
    forEachNonEmptyLine(output, [&](std::string_view line) {
        // A line that is not well-formed UTF-8 is no JSON text, so the parse discards it.
        const auto rows = parseBoundedJSONOrDiscarded(line);
        if (!rows.is_array() || rows.size() != 1 || !rows[0].is_object()) return true;
        const nlohmann::json* index = anyMember(&rows[0], "workspace");
        if (index == nullptr || !index->is_number_unsigned() || index->get<std::size_t>() >= count) return true;
        pins[index->get<std::size_t>()] = stringMember(&rows[0], "pins").value_or("");
        return true;
    });
    return pins;
}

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
    std::vector<std::filesystem::path> databases;
    for (const auto& workspace : folderEntries(workspaceStorage)) {
        auto database = workspace.path / "state.vscdb";
        if (fileFacts(database).isRegular) databases.push_back(std::move(database));
    }
    SessionIdSet pinned;
    for (std::size_t first = 0; first < databases.size(); first += kWorkspacesPerRun) {
        const std::size_t end = std::min(databases.size(), first + kWorkspacesPerRun);
        std::string script;
        for (std::size_t index = first; index < end; ++index) {
            script += pinnedComposersStatements(index - first, databases[index]);
        }
        const auto output = runReadOnlyScript(sqlite, script, {"-json"});
        const auto pins = output ? pinsByWorkspace(*output, end - first) : std::map<std::size_t, std::string>();
        if (pins.size() < end - first) noteUnansweredQuery(sqlite, unread, "cursor");
        for (const auto& [index, text] : pins) {
            for (auto& id : parsePinnedComposerList(text)) pinned.insert(std::move(id));
        }
    }
    return pinned;
}
