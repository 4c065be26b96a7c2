#pragma once
// The cheap, bounded index of recent coding sessions: folder listings and file metadata, then a
// selection that keeps recent sessions within fixed limits and counts what it leaves out; only the
// heads of the Claude transcripts and Codex rollouts kept are read, for their titles and working
// folders, named as the search names them. Also the
// walk of Codex's day folders and what a rollout's name carries.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/unread_sources.h"

struct AgentSessionIndexRecord {
    std::string id;
    std::string provider;
    std::string workspace;
    SessionTime mtime = distantPast();
    std::int64_t size = 0;
    bool pinned = false;
    // The transcript's path, as text: every record of a walk holds one and only the few kept are read.
    std::string file = {};
    // A kept Codex rollout's bytes, where the read of its head took the whole file and a later pass
    // of the same command may read its turn (written within the waiting ceiling): that pass takes
    // them rather than opening the file again. Shared, as records are copied.
    std::shared_ptr<const std::string> wholeRollout = {};
};

struct AgentSessionSelection {
    std::vector<AgentSessionIndexRecord> kept;
    DroppedCounts dropped;
};

struct SelectionLimits {
    double window = agentSessionMaxAge;
    int perProviderLimit = agentSessionListLimit;
    int listLimit = agentSessionOverallLimit;
    std::int64_t maxFileBytes = agentSessionMaxFileBytes;
};

// Oversized unpinned Cursor records and old unpinned records are dropped, then each provider keeps
// its pinned records and its newest unpinned ones, and the whole is cut to the list limit.
AgentSessionSelection agentSessionIndexSelection(const std::vector<AgentSessionIndexRecord>& records,
                                                 SessionTime now, const SelectionLimits& limits = {});
DroppedCounts agentSessionIndexDropped(const std::vector<AgentSessionIndexRecord>& records, SessionTime now,
                                       const SelectionLimits& limits = {});
SessionRow agentSessionIndexRow(const AgentSessionIndexRecord& record, const std::string& title);

struct AgentSessionIndex {
    std::vector<SessionRow> rows;
    DroppedCounts dropped;
    // The agents whose rows (some or all) could not be read; every other row is listed.
    UnreadSources unread;
    // The rollouts of the Codex rows, by lower-case thread id, with their time and size as the walk
    // read them a moment ago: what a later pass over the same rows needs of them without a look.
    std::map<std::string, AgentSessionIndexRecord, std::less<>> codexRollouts = {};
};

AgentSessionIndex collectAgentSessionIndex(const std::filesystem::path& home, SessionTime now,
                                           const std::map<std::string, std::string>& composerNames = {},
                                           const std::set<std::string>& claudeStarred = {},
                                           const std::set<std::string>& codexPinned = {});

// The rollout files (regular files, no links) of the year, month and day folders (real folders)
// below the Codex sessions folder.
std::vector<std::filesystem::path> listCodexJsonlFiles(const std::filesystem::path& sessionsRoot,
                                                       const UnlistedFolderNote& unlisted = {});
// The same rollouts with their facts, for a walk that weighs each by its date and size.
std::vector<DatedFolderEntry> datedCodexRollouts(const std::filesystem::path& sessionsRoot,
                                                 const UnlistedFolderNote& unlisted = {});
// The lower-case thread id at the end of a rollout's name, when it is at least 36 characters.
std::optional<std::string> idFromCodexFilename(const std::string& name);
// The local start time a rollout's name carries, read in the machine's time zone.
std::optional<SessionTime> createdFromCodexFilename(const std::string& name);
