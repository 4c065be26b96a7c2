#pragma once
// The names of Cursor's agent chats as its sidebar shows them, and the times of their last
// activity, from Cursor's global state database; read through sqlite3 once per listing.

#include <filesystem>
#include <map>
#include <string>

#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/sqlite_query.h"
#include "sessions/discovery/unread_sources.h"

// Empty when the database is missing. When sqlite3 fails, hangs past its limit or prints no array,
// empty too, and Cursor is noted in `unread` (in the runner's budget as cut for time when that was
// spent); a row that is not an object is
// left out and noted, the other rows read.
CursorComposerMeta loadCursorComposerMeta(const std::filesystem::path& database, const SqliteQueryRunner& sqlite,
                                          UnreadSources& unread);
std::map<std::string, std::string> loadCursorComposerNames(const std::filesystem::path& database,
                                                           const SqliteQueryRunner& sqlite, UnreadSources& unread);
