#pragma once
// The sessions the user marked in each tool: Codex's pinned threads, the Claude desktop
// application's starred code sessions and Cursor's pinned composers, each as lower-case ids. A
// marked session stays listed past the age and count limits.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/discovery/sqlite_query.h"
#include "sessions/discovery/unread_sources.h"

using SessionIdSet = std::set<std::string>;

// ".codex-global-state.json" beside the sessions folder, its pinned-thread-ids.
SessionIdSet loadCodexPinnedIds(const std::filesystem::path& sessionsRoot);
// The desktop configuration's preferences.epitaxyPrefs.starred-local-code-sessions.
SessionIdSet loadClaudeStarredIds(const std::filesystem::path& configFile);
// What the pinned-composers query printed: an array of ids, or an object with them under
// composerIds (else ids); trimmed, lower-cased, in order, duplicates kept.
std::vector<std::string> parsePinnedComposerList(std::string_view text);
// The pinned composers of every workspace's "state.vscdb" below the workspace storage folder, read
// by one sqlite3 run for up to 500 workspaces; Cursor is noted in `unread` when one of them could
// not be read (sqlite3 hung past its limit or flooded, or printed no answer for it), or in the
// runner's budget as cut for time when that was spent before it was read; the others' pins kept.
SessionIdSet loadCursorPinnedIds(const std::filesystem::path& workspaceStorage, const SqliteQueryRunner& sqlite,
                                 UnreadSources& unread);
