#include "sessions/discovery/cursor_composer_meta.h"
#include "records/record_file.h"

#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "sessions/discovery/agent_files.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr const char* kComposerHeadersQuery =
    "SELECT composerId AS id,\n"
    "       json_extract(value, '$.name') AS name,\n"
    "       json_extract(value, '$.lastUpdatedAt') AS lastUpdatedAt,\n"
    "       json_extract(value, '$.conversationCheckpointLastUpdatedAt') AS checkpointAt,\n"
    "       json_extract(value, '$.unfinishedRunAt') AS unfinishedRunAt\n"
    "FROM composerHeaders\n"
    "WHERE json_extract(value, '$.name') IS NOT NULL\n"
    "  AND json_extract(value, '$.name') != ''";

std::string trimmedText(const nlohmann::json& row, std::string_view key) {
    return trimWhitespaceAndNewlines(stringMember(&row, key).value_or(""));
}

}  // namespace

CursorComposerMeta loadCursorComposerMeta(const std::filesystem::path& database, const SqliteQueryRunner& sqlite,
                                          UnreadSources& unread) {
    CursorComposerMeta meta;
    if (!fileFacts(database).isRegular) return meta;
    const auto output = runReadOnlyQuery(sqlite, database, kComposerHeadersQuery, {"-json"});
    // A table without a named composer prints nothing at all.
    const auto rows = output ? parseBoundedJSONOrDiscarded(output->empty() ? "[]" : *output) : nlohmann::json();
    if (!rows.is_array()) {
        noteUnansweredQuery(sqlite, unread, "cursor");
        return meta;
    }
    for (const auto& row : rows) {
        if (!row.is_object()) {
            unread.note("cursor");
            continue;
        }
        std::string id = trimmedText(row, "id");
        if (id.empty() && !stringMember(&row, "id")) id = trimmedText(row, "composerId");
        if (id.empty()) continue;
        const std::string name = trimmedText(row, "name");
        if (!name.empty()) {
            meta.names[id] = redactedTitle(name, titleRecordMaxChars);
        } else {
            meta.names.erase(id);
        }
        const CursorComposerActivity activity{dateFromEpochMillis(anyMember(&row, "lastUpdatedAt")),
                                              dateFromEpochMillis(anyMember(&row, "checkpointAt")),
                                              dateFromEpochMillis(anyMember(&row, "unfinishedRunAt"))};
        if (activity.lastUpdated || activity.checkpoint || activity.unfinished) {
            meta.activity[id] = activity;
        } else {
            meta.activity.erase(id);
        }
    }
    return meta;
}

std::map<std::string, std::string> loadCursorComposerNames(const std::filesystem::path& database,
                                                           const SqliteQueryRunner& sqlite, UnreadSources& unread) {
    return loadCursorComposerMeta(database, sqlite, unread).names;
}
