#pragma once
// Live Claude peers as session rows, their live state laid over listed rows, and the pet's choice
// of rows. The labels every producer gives a row are in sessions/rows/row_labels.h.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sessions/rows/server_session_rows.h"

// A live peer as a row, read by `readSessionRow`; nothing without an id that is a session id.
std::optional<SessionRow> claudePeerProjection(const nlohmann::json& peer, SessionTime now);
// The peers' live state on the rows they match (by id, or a peer's shaped short id), and the
// unmatched peers appended as rows of their own.
std::vector<SessionRow> overlayLiveState(const std::vector<SessionRow>& rows, const std::vector<SessionRow>& live);
bool isPetLiveRow(const SessionRow& row);
// The row's "id", lower-cased (empty when absent), the form rows are matched by.
std::string lowercasedRowId(const SessionRow& row);
