#pragma once
// The one place that turns the facts gathered on each session row (the server's hook or registry
// state, the live peer's liveness, the newest transcript or rollout turn, the row's time, and the
// Cursor composers' stamps) into the row's working state, by one rule per agent.

#include <map>
#include <string>
#include <vector>

#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/working_state_rules.h"

// Sets every row's "state" and, for Cursor and Codex rows, "alive"; rows of other agents, order
// and every other key stay as they were.
std::vector<SessionRow> applyLiveWorkingState(std::vector<SessionRow> rows, SessionTime now,
                                              const std::map<std::string, CursorComposerActivity>& composerActivity = {});
