#pragma once
// The session pet's rows: the cached list, sessions the cache never listed (open Codex threads,
// active Cursor composers), the server's live view and the agents' own files laid over them, each
// row's state worked out, and only the live ones kept. The row passes are shared with the lists.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sessions/commands/live/claude_tail_activity.h"
#include "sessions/commands/live/codex_rollout_activity.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/claude_desktop_index.h"

using ClaudeActivityReader = std::function<std::optional<ClaudeSessionActivity>(const std::string& sessionId)>;
using CodexActivityReader = std::function<std::optional<CodexThreadActivity>(const std::string& threadId)>;

struct PetLiveInputs {
    std::vector<SessionRow> cached;
    // Absent when the server gave no usable answer or has its live Claude sessions switched off.
    std::optional<std::vector<SessionRow>> livePeers;
    ClaudeActivityReader transcriptActivity;
    std::map<std::string, CursorComposerActivity> composerActivity;
    CodexActivityReader codexActivity;
    std::vector<SessionRow> discovered;
};

std::vector<SessionRow> petLiveRows(const PetLiveInputs& inputs, SessionTime now);
// Each row's working state from what the agents' files say now (a Claude transcript's turn, a
// Codex rollout's turn, Cursor's composer stamps), keep-warm rows left out: the one pass the
// lists and the pet all take, so that they count the same sessions as running.
std::vector<SessionRow> withLiveActivity(std::vector<SessionRow> rows, const ClaudeActivityReader& transcriptActivity,
                                         const CodexActivityReader& codexActivity,
                                         const std::map<std::string, CursorComposerActivity>& composerActivity,
                                         SessionTime now);
// Rows for open Codex threads and working Cursor composers not yet among `existingIds`; Codex first.
std::vector<SessionRow> discoveredPetRows(const std::set<std::string>& existingIds,
                                          const std::vector<std::string>& codexOpenIds,
                                          const std::map<std::string, std::string>& codexNames,
                                          const CursorComposerMeta& cursorMeta, SessionTime now);
// Claude rows that no live peer lists (by id or a peer's shaped short id) are no longer alive.
std::vector<SessionRow> markUnlistedClaudeRowsGone(std::vector<SessionRow> rows, const std::vector<SessionRow>& live);
std::vector<SessionRow> refreshClaudeTranscriptActivity(std::vector<SessionRow> rows,
                                                        const ClaudeActivityReader& transcriptActivity);
std::vector<SessionRow> refreshCodexRolloutActivity(std::vector<SessionRow> rows,
                                                    const CodexActivityReader& codexActivity);
std::vector<SessionRow> applyClaudeDesktopTitles(std::vector<SessionRow> rows, const ClaudeDesktopIndex& desktopIndex);
// Rows without a keep-warm title.
std::vector<SessionRow> withoutKeepWarmRows(std::vector<SessionRow> rows);
