#pragma once
// The one reader of a session row that comes from outside the helper's own walk of the agents'
// files: a row of the session list cache (any local process can rewrite that file) or a row made
// from the server's answer. It keeps the keys a row has, each only with its type, redacts every
// text and cuts it to its bound, and refuses a row whose id could not name a session.

#include <optional>
#include <string_view>

#include "sessions/rows/server_session_rows.h"

// Longest session id a row carries, in bytes.
inline constexpr std::size_t sessionRowIdMaxBytes = 128;

// 1 to 128 bytes of ASCII letters, digits, "-", "_", "." and ":", never "..": the ids the agents
// and the server give (UUIDs, "local_" ids, short prefixes) and nothing that reads as a path.
bool isSessionRowId(std::string_view id);

// The row as the lists carry it, or nothing for a value that is not an object or whose "id" is no
// session id. Keys of another type than their own, and keys no row has, are left out.
std::optional<SessionRow> readSessionRow(const nlohmann::json& value);
