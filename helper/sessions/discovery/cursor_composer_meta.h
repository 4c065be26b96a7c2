#pragma once
// The names of Cursor's agent chats as its sidebar shows them, and the times of their last
// activity, from Cursor's global state database; read through sqlite3 once per listing.

#include <filesystem>
#include <map>
#include <string>

#include "sessions/commands/working_state_rules.h"
#include "sessions/discovery/sqlite_query.h"

// Empty when the database is missing, sqlite3 fails, hangs past its limit or prints no array.
CursorComposerMeta loadCursorComposerMeta(const std::filesystem::path& database, const SqliteQueryRunner& sqlite);
std::map<std::string, std::string> loadCursorComposerNames(const std::filesystem::path& database,
                                                           const SqliteQueryRunner& sqlite);
