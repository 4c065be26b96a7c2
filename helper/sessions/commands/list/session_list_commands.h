#pragma once
// The coding-session lists: "claude-sessions" (the quick answer from the cache or the agents'
// files, or the fresh walk through the server, else through the agents' files, that rewrites the
// cache with the rows it walked) and "session-pet-live" (the pet's live rows), their
// one reply writer and the session list cache writer.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/command_arguments.h"
#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/unread_sources.h"

class KivControlHelper;

// {"alive":0,"reachable":0,"stale":0}: the counts when the server gave none.
nlohmann::json zeroSessionCounts();

struct SessionListReply {
    std::vector<SessionRow> rows;
    bool liveOnly = false;
    bool enabled = true;
    std::string reason;
    // Passed through as the server sent it; the walks start from zeroSessionCounts().
    nlohmann::json counts = zeroSessionCounts();
    DroppedCounts dropped;
    bool cached = false;
    bool partial = false;
    // Agents whose files or rows could not be read: the reply is partial and its message names them.
    UnreadSources unread;
};

void emitSessionList(const KivControlHelper& helper, SessionListReply reply);
// Writes the list as the session list cache (0600, replaced atomically); every failure is silent.
void saveSessionListCache(const KivControlHelper& helper, const std::vector<SessionRow>& sessions,
                          const DroppedCounts& dropped, bool enabled, const std::string& reason);

// Cursor's composer names and activity as read once for a list, and whether that read failed.
struct ComposerMetaRead {
    CursorComposerMeta meta;
    UnreadSources unread;
};

// The walks take the account's home folder (the agents' files); the cache follows the helper's home.
void emitLiveClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                            const ComposerMetaRead& composer);
void emitQuickClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                             const ComposerMetaRead& composer);
void emitFreshClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                             const ComposerMetaRead& composer);

// The handler of both subcommands: "--quick" alone chooses the quick answer, else the fresh walk;
// `liveOnly` the pet's live rows (its arguments never read).
void emitClaudeSessions(const KivControlHelper& helper, bool liveOnly, const CommandArguments& args);
