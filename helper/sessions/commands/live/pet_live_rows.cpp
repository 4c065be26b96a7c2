/*
 * Builds the rows the pet shows by passing them through a fixed chain. Cached and discovered rows
 * are merged, live peers are laid over them, and Claude rows no peer accounts for are marked gone.
 * Transcripts and rollouts then refresh the activity, the working state rules judge it, and rows
 * that are not live drop out. The order matters, since transcripts are read only for rows still
 * alive and the rules depend on what the refreshes wrote. Other functions make rows from open
 * Codex threads and Cursor composers, or give Claude rows their desktop titles.
 */
#include "sessions/commands/live/pet_live_rows.h"

#include <algorithm>

#include "json/reply_members.h"
#include "sessions/commands/live/live_working_state.h"
#include "sessions/commands/live/peer_rows.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/session_ids.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr const char* kCodexFallbackName = "Codex session";

// Absent or not a text counts as `fallback`.
std::string providerOf(const SessionRow& row, const char* fallback) {
    return unicode_text::lowercased(stringMember(&row, "provider").value_or(fallback));
}

SessionRow discoveredRow(const std::string& id, const char* provider, const std::string& name,
                         const std::string& state, const std::string& status, bool alive,
                         const std::string& updatedAt) {
    return {{"id", id},         {"provider", provider}, {"name", name},     {"workspace", ""},
            {"state", state},   {"status", status},     {"waitingFor", ""}, {"alive", alive},
            {"reachable", false}, {"pinned", false},     {"updatedAt", updatedAt}};
}

}  // namespace

std::vector<SessionRow> withoutKeepWarmRows(std::vector<SessionRow> rows) {
    std::erase_if(rows, [](const SessionRow& row) {
        return isKeepWarmSessionTitle(stringMember(&row, "name").value_or(""));
    });
    return rows;
}

std::vector<SessionRow> petLiveRows(const PetLiveInputs& inputs, SessionTime now) {
    std::set<std::string> cachedIds;
    for (const auto& row : inputs.cached) {
        if (auto id = stringMember(&row, "id")) cachedIds.insert(unicode_text::lowercased(*id));
    }
    std::vector<SessionRow> rows = inputs.cached;
    // A session found both ways keeps its cached row; ids are compared in lower case, so spelling
    // does not make a second one.
    for (const auto& row : inputs.discovered) {
        if (!cachedIds.contains(lowercasedRowId(row))) rows.push_back(row);
    }
    rows = overlayLiveState(rows, inputs.livePeers.value_or(std::vector<SessionRow>{}));
    // An absent peer list and an empty one differ here: only a list that was given, even an empty
    // one, can mark rows as gone.
    if (inputs.livePeers) rows = markUnlistedClaudeRowsGone(std::move(rows), *inputs.livePeers);
    rows = withLiveActivity(std::move(rows), inputs.transcriptActivity, inputs.codexActivity, inputs.composerActivity, now);
    // Comes last because the test reads "alive", "state" and "name", which the steps above may all
    // have changed.
    std::erase_if(rows, [](const SessionRow& row) { return !isPetLiveRow(row); });
    return rows;
}

std::vector<SessionRow> withLiveActivity(std::vector<SessionRow> rows, const ClaudeActivityReader& transcriptActivity,
                                         const CodexActivityReader& codexActivity,
                                         const std::map<std::string, CursorComposerActivity>& composerActivity,
                                         SessionTime now) {
    // Must run before the Codex refresh: it erases the turn members from rows of every provider,
    // and would wipe what that refresh writes.
    rows = refreshClaudeTranscriptActivity(std::move(rows), transcriptActivity);
    rows = refreshCodexRolloutActivity(std::move(rows), codexActivity);
    rows = applyLiveWorkingState(std::move(rows), now, composerActivity);
    // The titles are tested only now, since a transcript may have just renamed its row.
    return withoutKeepWarmRows(std::move(rows));
}

std::vector<SessionRow> discoveredPetRows(const std::set<std::string>& existingIds,
                                          const std::vector<std::string>& codexOpenIds,
                                          const std::map<std::string, std::string>& codexNames,
                                          const CursorComposerMeta& cursorMeta, SessionTime now) {
    std::set<std::string> seen;
    for (const auto& id : existingIds) seen.insert(unicode_text::lowercased(id));
    std::vector<SessionRow> rows;
    for (const auto& id : codexOpenIds) {
        const std::string key = unicode_text::lowercased(id);
        // The insert is both test and record, so an id that is already known, or repeated in the
        // list, gives no second row.
        if (!seen.insert(key).second) continue;
        // Looked up by the id as given, not by the lower-cased key, so the names must be keyed in
        // the same spelling.
        const auto name = codexNames.find(id);
        const std::string title = name != codexNames.end() && !name->second.empty()
                                      ? redactedTitle(name->second, titleRecordMaxChars)
                                      : kCodexFallbackName;
        // Starts as "recent", not alive and without a time, as a lock alone says nothing of a
        // turn; the rollout refresh can fill that in.
        rows.push_back(discoveredRow(id, "codex", title, "recent", "", false, ""));
    }
    for (const auto& [composerId, stamps] : cursorMeta.activity) {
        const std::string key = unicode_text::lowercased(composerId);
        // Only tested here and recorded further down, once the composer has passed the remaining
        // checks.
        if (seen.contains(key)) continue;
        const auto name = cursorMeta.names.find(composerId);
        // A composer without a name is passed over, where a Codex thread would get the fallback
        // name.
        if (name == cursorMeta.names.end() || name->second.empty() || isKeepWarmSessionTitle(name->second)) continue;
        std::optional<SessionTime> last;
        for (const auto& stamp : {stamps.lastUpdated, stamps.checkpoint}) {
            // Takes the later of the two stamps, the first one present serving as its own starting
            // value: 10:00 and 10:05 give 10:05. With neither, the distant past is used below.
            if (stamp) last = std::max(last.value_or(*stamp), *stamp);
        }
        const SessionTime lastActivity = last.value_or(distantPast());
        const WorkingState working =
            cursorWorkingState(lastActivity, now, stamps.lastUpdated, stamps.checkpoint, stamps.unfinished);
        if (!working.alive) continue;
        seen.insert(key);
        rows.push_back(discoveredRow(composerId, "cursor", redactedTitle(name->second, titleRecordMaxChars),
                                     working.state, "recent", true, isoString(lastActivity)));
    }
    return rows;
}

std::vector<SessionRow> markUnlistedClaudeRowsGone(std::vector<SessionRow> rows, const std::vector<SessionRow>& live) {
    std::vector<std::string> liveIds;
    for (const auto& peer : live) {
        if (std::string id = lowercasedRowId(peer); !id.empty()) liveIds.push_back(std::move(id));
    }
    for (auto& row : rows) {
        if (providerOf(row, "claude") != "claude") continue;
        const std::string id = lowercasedRowId(row);
        if (id.empty()) continue;
        // The same prefix test as in overlayLiveState, so a row that a short peer id matched there
        // is not marked gone here.
        const bool listed = std::any_of(liveIds.begin(), liveIds.end(),
                                        [&](const std::string& liveId) { return isSessionIdPrefixOf(liveId, id); });
        // This step can only take "alive" away; a listed row keeps whatever value it had.
        if (!listed) row["alive"] = false;
    }
    return rows;
}

std::vector<SessionRow> refreshClaudeTranscriptActivity(std::vector<SessionRow> rows,
                                                        const ClaudeActivityReader& transcriptActivity) {
    for (auto& row : rows) {
        if (!row.is_object()) continue;
        // Facts from an earlier pass are cleared first, so an old turn cannot pass for a new one
        // if nothing is read this time.
        for (const char* key : {"turnInFlight", "waitingOnUser", "subagentInFlightAt", "activitySource"}) row.erase(key);
        if (providerOf(row, "claude") != "claude") continue;
        // Stands until a transcript is really read, which tells applyClaudeRule to rely on the
        // peer's state alone.
        row["activitySource"] = "cache";
        const auto id = stringMember(&row, "id");
        if (boolMember(&row, "alive") != true || !id || !transcriptActivity) continue;
        const auto activity = transcriptActivity(*id);
        if (!activity) continue;
        const std::string rowId = unicode_text::lowercased(*id);
        // A row with a short id takes the full one when its id is the beginning of it, so
        // "1a2b3c4d" becomes the whole session id. An unrelated or equally long id is left alone.
        if (rowId.size() < activity->sessionId.size() && activity->sessionId.starts_with(rowId)) {
            row["id"] = activity->sessionId;
        }
        row["updatedAt"] = isoString(activity->lastActivityAt);
        if (activity->title && !activity->title->empty()) row["name"] = *activity->title;
        row["turnInFlight"] = activity->inFlight;
        row["waitingOnUser"] = activity->waitingOnUser;
        // Written only when present; after the erasing above, a missing member means no subagent
        // time was found.
        if (activity->subagentInFlightAt) row["subagentInFlightAt"] = isoString(*activity->subagentInFlightAt);
        row["activitySource"] = "transcript";
    }
    return rows;
}

std::vector<SessionRow> refreshCodexRolloutActivity(std::vector<SessionRow> rows,
                                                    const CodexActivityReader& codexActivity) {
    if (!codexActivity) return rows;
    for (auto& row : rows) {
        // The fallback is empty here, so a row without a provider is not taken for Codex;
        // elsewhere it counts as Claude.
        if (providerOf(row, "") != "codex") continue;
        const auto id = stringMember(&row, "id");
        if (!id) continue;
        const auto activity = codexActivity(*id);
        if (!activity) continue;
        row["updatedAt"] = isoString(activity->lastActivityAt);
        row["activitySource"] = "rollout";
        // Without a marker the member is not set here, yet the time and source above still are,
        // and applyCodexRule can then judge by the time.
        if (activity->inFlight) row["turnInFlight"] = *activity->inFlight;
    }
    return rows;
}

std::vector<SessionRow> applyClaudeDesktopTitles(std::vector<SessionRow> rows, const ClaudeDesktopIndex& desktopIndex) {
    for (auto& row : rows) {
        if (providerOf(row, "claude") != "claude") continue;
        const auto id = stringMember(&row, "id");
        if (!id) continue;
        const std::string key = normalizeClaudeSessionId(*id);
        auto found = desktopIndex.find(key);
        // The full id is tried first, and its short form only when that fails, so an exact entry
        // takes precedence.
        if (found == desktopIndex.end()) found = desktopIndex.find(unicode_text::graphemePrefix(key, kShortSessionIdLength));
        if (found == desktopIndex.end()) continue;
        const std::string title = trimWhitespaceAndNewlines(found->second.title);
        // A title of nothing but whitespace leaves the row's name in place; others are redacted
        // and held to the record limit.
        if (!title.empty()) row["name"] = redactedTitle(title, titleRecordMaxChars);
    }
    return rows;
}
