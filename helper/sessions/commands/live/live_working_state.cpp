/*
 * Gives each row its working state from facts that earlier steps wrote on it. The lower-cased
 * provider picks one of three rules, and each reads the row's members, asks the shared state
 * functions and writes the answer back into the same row. The Codex and Claude rules look at
 * "activitySource" to learn whether a turn was really read, so those members must be refreshed
 * before this runs. Rows do not affect one another.
 */
#include "sessions/commands/live/live_working_state.h"

#include "json/reply_members.h"
#include "text/unicode_text.h"

namespace {

// A missing or unreadable time becomes the distant past, so such a row counts as old, not as
// fresh.
SessionTime rowTime(const SessionRow& row, const char* key) {
    const auto text = stringMember(&row, key);
    const auto time = text ? parseISODate(*text) : std::nullopt;
    return time.value_or(distantPast());
}

// Unlike rowTime, this keeps "no time" apart from "very old" for claudeTurnState.
std::optional<SessionTime> optionalRowTime(const SessionRow& row, const char* key) {
    const auto text = stringMember(&row, key);
    return text ? parseISODate(*text) : std::nullopt;
}

void applyCursorRule(SessionRow& row, SessionTime now,
                     const std::map<std::string, CursorComposerActivity>& composerActivity) {
    const auto found = composerActivity.find(stringMember(&row, "id").value_or(""));
    // A composer without an entry gets default stamps, which leaves the row's own "updatedAt" to
    // judge by.
    const CursorComposerActivity stamps = found == composerActivity.end() ? CursorComposerActivity{} : found->second;
    const WorkingState working =
        cursorWorkingState(rowTime(row, "updatedAt"), now, stamps.lastUpdated, stamps.checkpoint, stamps.unfinished);
    row["state"] = working.state;
    row["alive"] = working.alive;
}

void applyCodexRule(SessionRow& row, SessionTime now) {
    const SessionTime fileTime = rowTime(row, "updatedAt");
    const auto inFlight = boolMember(&row, "turnInFlight");
    // `inFlight` is tested for presence, not for truth: a turn known to be over also takes this
    // branch.
    if (stringMember(&row, "activitySource") == "rollout" && inFlight) {
        std::string state = claudeTurnState(*inFlight, false, fileTime, std::nullopt, now);
        // The ceiling is applied before "alive" is derived, so a thread left waiting past it
        // becomes "recent" and not alive together.
        if (state == "waiting" && secondsBetween(fileTime, now) > codexWaitingCeiling) state = "recent";
        row["alive"] = state != "recent";
        row["state"] = std::move(state);
        return;
    }
    // No turn was read, so the age of the row's time decides alone.
    const WorkingState working = cursorWorkingState(fileTime, now, std::nullopt, std::nullopt, std::nullopt);
    row["state"] = working.state;
    row["alive"] = working.alive;
}

void applyClaudeRule(SessionRow& row, SessionTime now) {
    // A state reported by the server outranks both the peer and the transcript; "alive" stays as
    // it was.
    if (auto server = sessionStateFromServer(stringMember(&row, "agentState").value_or(""),
                                             stringMember(&row, "stateSource").value_or(""))) {
        row["state"] = *server;
        return;
    }
    std::string state = claudePeerState(boolMember(&row, "alive").value_or(false),
                                         stringMember(&row, "status").value_or(""),
                                         stringMember(&row, "waitingFor").value_or(""),
                                         stringMember(&row, "updatedAt").value_or(""), now);
    // The transcript may refine the peer's state but not lift "stale" or "waiting", which stand as
    // the peer gave them.
    if (stringMember(&row, "activitySource") == "transcript" && state != "stale" && state != "waiting") {
        state = claudeTurnState(boolMember(&row, "turnInFlight").value_or(false),
                                boolMember(&row, "waitingOnUser").value_or(false), optionalRowTime(row, "updatedAt"),
                                optionalRowTime(row, "subagentInFlightAt"), now);
    }
    row["state"] = std::move(state);
}

}  // namespace

std::vector<SessionRow> applyLiveWorkingState(std::vector<SessionRow> rows, SessionTime now,
                                              const std::map<std::string, CursorComposerActivity>& composerActivity) {
    for (auto& row : rows) {
        if (!row.is_object()) continue;
        // A row without a provider counts as Claude; one with an unknown provider passes through
        // unchanged.
        const std::string provider = unicode_text::lowercased(stringMember(&row, "provider").value_or("claude"));
        if (provider == "cursor") {
            applyCursorRule(row, now, composerActivity);
        } else if (provider == "codex") {
            applyCodexRule(row, now);
        } else if (provider == "claude") {
            applyClaudeRule(row, now);
        }
    }
    return rows;
}
