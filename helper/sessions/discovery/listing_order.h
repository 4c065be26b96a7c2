#pragma once
// The order every per-tool listing answers in: the marked (pinned or starred) rows, newest first
// and never cut, then the newest `limit` of the others.

#include <vector>

#include "sessions/rows/server_session_rows.h"

struct DatedRow {
    SessionTime modified;
    SessionRow row;
};

std::vector<SessionRow> markedThenNewest(std::vector<DatedRow> marked, std::vector<DatedRow> others, int limit);
