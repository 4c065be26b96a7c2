#pragma once
// The small liveness rules every session producer shares: when a Cursor composer (or any file
// written by an agent) counts as working, how a transcript's turn facts become a state word, and
// which Cursor project folders hold no real workspace.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sessions/rows/session_time_texts.h"

// An open turn, an unfinished Cursor run or a subagent turn counts as working this long after its
// last record; the working window itself is petWorkingMaxAge.
inline constexpr double petUnfinishedMaxAge = 900;
// An open Codex turn quiet longer than this is taken as idle: its process has died.
inline constexpr double codexWaitingCeiling = 1800;

struct CursorComposerActivity {
    std::optional<SessionTime> lastUpdated;
    std::optional<SessionTime> checkpoint;
    // Present only while a run of the agent has not finished; its value does not matter.
    std::optional<SessionTime> unfinished;

    bool operator==(const CursorComposerActivity&) const = default;
};

struct CursorComposerMeta {
    std::map<std::string, std::string> names;
    std::map<std::string, CursorComposerActivity> activity;
};

struct WorkingState {
    std::string state;
    bool alive = false;

    bool operator==(const WorkingState&) const = default;
};

// ("running", true) when the newest of the three times is within the working window, or within
// the unfinished window while a run is unfinished; else ("recent", false).
WorkingState cursorWorkingState(SessionTime mtime, SessionTime now, std::optional<SessionTime> lastUpdated,
                                std::optional<SessionTime> checkpoint, std::optional<SessionTime> unfinished);
// "waiting" on a pending question; "running" while a subagent or the open turn is recent enough;
// an open turn quiet past the unfinished window reads "waiting"; else "recent".
std::string claudeTurnState(bool inFlight, bool waitingOnUser, std::optional<SessionTime> lastActivityAt,
                            std::optional<SessionTime> subagentInFlightAt, SessionTime now);
// Whether a Codex rollout's newest turn can change its row's state, by the rollout's age and whether
// a Codex process holds its thread open: a turn is believed within the unfinished window, and an
// open thread's past it up to codexWaitingCeiling; beyond that every row reads "recent" whatever its
// turn, so its tail is not worth reading.
bool codexTurnCanChangeState(double ageSeconds, bool threadOpen);
// "empty-window", or a name holding "var-folders" or "private-var" (temporary folders).
bool isSkippedCursorFolder(std::string_view folderName);
