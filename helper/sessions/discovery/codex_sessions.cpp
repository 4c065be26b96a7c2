#include "sessions/discovery/codex_sessions.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "json/reply_members.h"
#include "records/record_file.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/listing_order.h"
#include "sessions/discovery/message_text.h"
#include "sessions/discovery/pins_and_stars.h"
#include "text/redaction.h"
#include "sessions/discovery/session_file_lookup.h"
#include "sessions/discovery/session_index.h"
#include "sessions/rows/row_labels.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// The thread-name index is read whole; one past this size is taken as no index.
constexpr std::size_t kThreadNameIndexMaxBytes = 32 * 1024 * 1024;

void readSessionMeta(const json& record, const json& payload, CodexRolloutMeta& meta) {
    if (const auto id = stringMember(&payload, "id")) {
        meta.id = *id;
    } else if (const auto sessionId = stringMember(&payload, "session_id")) {
        meta.id = *sessionId;
    }
    if (const auto cwd = stringMember(&payload, "cwd")) meta.cwd = *cwd;
    meta.subagent = stringMember(&payload, "thread_source") == "subagent";
    const std::string nickname = stringMember(&payload, "agent_nickname").value_or("");
    if (!nickname.empty() && meta.title.empty()) meta.title = redactedTitle(nickname, titleRecordMaxChars);
    const std::string payloadTime = stringMember(&payload, "timestamp").value_or("");
    if (!payloadTime.empty() && meta.created.empty()) meta.created = payloadTime;
    const std::string recordTime = stringMember(&record, "timestamp").value_or("");
    if (meta.created.empty() && !recordTime.empty()) meta.created = recordTime;
}

}  // namespace

std::map<std::string, std::string> loadCodexThreadNames(const std::filesystem::path& sessionsRoot) {
    std::map<std::string, std::string> names;
    const auto bytes = readBoundedRegularFile(sessionsRoot.parent_path() / "session_index.jsonl", kThreadNameIndexMaxBytes);
    if (!bytes) return names;
    // Each ill-formed sequence reads as U+FFFD, as in every other title the agents' files give, so
    // one bad byte changes only its own line (no repair touches a line break).
    const std::string text = decodedWindow(std::move(*bytes), false, false);
    forEachNonEmptyLine(text, [&names](std::string_view line) {
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (!record.is_object()) return true;
        const auto id = stringMember(&record, "id");
        const auto name = stringMember(&record, "thread_name");
        if (!id || id->empty() || !name) return true;
        const std::string trimmed = trimWhitespaceAndNewlines(*name);
        if (!trimmed.empty()) names[*id] = redactedTitle(trimmed, titleRecordMaxChars);
        return true;
    });
    return names;
}

std::optional<CodexRolloutMeta> peekCodexMeta(const std::filesystem::path& rollout) {
    auto head = readByteHead(rollout, titleWindowBytes);
    if (!head) return std::nullopt;
    return codexMetaOfHead(std::move(*head));
}

CodexRolloutMeta codexMetaOfHead(std::string head) {
    const std::string decoded = decodedWindow(std::move(head), false, false);
    CodexRolloutMeta meta;
    // The lines are taken one at a time, so that the head past the records that name the thread is never split.
    forEachNonEmptyLine(decoded, [&meta](std::string_view line) {
        const auto record = parseBoundedJSONOrDiscarded(line);
        if (!record.is_object()) return true;
        const json* payload = objectMember(&record, "payload");
        const auto type = stringMember(&record, "type");
        if (type == "session_meta" && payload != nullptr) readSessionMeta(record, *payload, meta);
        if (meta.title.empty() && type == "response_item" && payload != nullptr &&
            stringMember(payload, "type") == "message" && stringMember(payload, "role") == "user") {
            if (const auto text = payloadText(*payload); text && !isWrapperPrompt(*text)) meta.title = firstLineTitle(*text);
        }
        return meta.id.empty() || meta.title.empty();
    });
    return meta;
}

std::string codexThreadTitle(const std::map<std::string, std::string>& names, const std::string& id,
                             const std::string& rolloutTitle) {
    if (const auto name = names.find(id); name != names.end() && !name->second.empty()) return name->second;
    return rolloutTitle.empty() ? sessionFallbackTitle("codex") : rolloutTitle;
}

std::map<std::string, std::string> codexThreadTitles(const std::filesystem::path& sessionsRoot,
                                                     const std::vector<std::string>& ids) {
    std::map<std::string, std::string> titles;
    if (ids.empty()) return titles;
    const auto names = loadCodexThreadNames(sessionsRoot);
    for (const std::string& id : ids) {
        const auto rollout = findCodexSessionFile(id, sessionsRoot);
        if (!rollout) continue;
        const auto meta = peekCodexMeta(*rollout);
        titles[id] = codexThreadTitle(names, meta && !meta->id.empty() ? meta->id : id, meta ? meta->title : "");
    }
    return titles;
}

std::vector<SessionRow> recentCodexConversations(const std::filesystem::path& sessionsRoot, SessionTime now,
                                                 double maxAge, int limit, WalkBudget* budget, UnreadSources* unread) {
    const auto names = loadCodexThreadNames(sessionsRoot);
    const auto pinnedIds = loadCodexPinnedIds(sessionsRoot);
    std::vector<DatedRow> pinned;
    std::vector<DatedRow> others;
    // Every rollout the listing may keep, newest first (ties in listing order, as the final sort
    // keeps them), so that heads are read only while the row can still be kept.
    struct Candidate {
        std::filesystem::path file;
        FileFacts facts;
        bool pinnedByFile;
    };
    std::vector<Candidate> candidates;
    for (const auto& [name, file, facts] : datedCodexRollouts(sessionsRoot, {unread, "codex"})) {
        const auto fileId = idFromCodexFilename(name);
        const bool pinnedByFile = fileId && pinnedIds.contains(*fileId);
        if (!pinnedByFile && secondsBetween(facts.modified, now) > maxAge) continue;
        candidates.push_back({file, facts, pinnedByFile});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.facts.modified > b.facts.modified; });
    const std::size_t othersLimit = static_cast<std::size_t>(std::max(0, limit));
    // Rows the budget left unread take their place among the others, so that what is counted as
    // skipped is only what the listing could have kept.
    std::size_t othersSkipped = 0;
    for (const auto& [file, facts, pinnedByFile] : candidates) {
        if (!pinnedByFile && others.size() + othersSkipped >= othersLimit) continue;
        if (budget != nullptr && budget->skips("codex", file)) {
            if (!pinnedByFile) ++othersSkipped;
            continue;
        }
        const auto meta = peekCodexMeta(file);
        if (!meta || meta->subagent) continue;
        // The thread is the one its file name gives, as in the list and the search's transcripts,
        // whatever id its record claims; the name the user gave it is kept under the id it names.
        const std::string id = idFromCodexFilename(file.filename().string()).value_or(fileStem(file));
        const std::string title = codexThreadTitle(names, meta->id.empty() ? id : meta->id, meta->title);
        if (isKeepWarmSessionTitle(title)) continue;
        std::string created = meta->created;
        if (created.empty()) {
            created = isoString(createdFromCodexFilename(file.filename().string())
                                    .value_or(facts.created.value_or(facts.modified)));
        }
        const WorkingState working = cursorWorkingState(facts.modified, now, std::nullopt, std::nullopt, std::nullopt);
        SessionRow row{{"id", id},
                       {"provider", "codex"},
                       {"name", title},
                       {"workspace", workspaceLabel(meta->cwd)},
                       {"state", working.state},
                       {"status", "recent"},
                       {"waitingFor", ""},
                       {"alive", working.alive},
                       {"reachable", false},
                       {"pinned", pinnedByFile || pinnedIds.contains(unicode_text::lowercased(id))},
                       {"createdAt", created},
                       {"updatedAt", isoString(facts.modified)}};
        (pinnedByFile ? pinned : others).push_back({facts.modified, std::move(row)});
    }
    return markedThenNewest(std::move(pinned), std::move(others), limit);
}
