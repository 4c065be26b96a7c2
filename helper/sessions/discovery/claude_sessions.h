#pragma once
// Recent Claude Code sessions from their transcripts, and the title the user knows each by: its
// title in the Claude desktop sidebar, the title given in Claude Code (a title record), or the
// first real prompt. Desktop sessions without a listed transcript are listed by their own id.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sessions/rows/server_session_rows.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/unread_sources.h"
#include "sessions/discovery/walk_budget.h"

// The newest title record in the first 256 KiB and, for a larger file, the last 64 KiB (which wins).
std::optional<std::string> lastCustomTitle(const std::filesystem::path& transcript);
// The one-line title of the first user prompt in the first 256 KiB that is no tool result and
// no subagent's.
std::optional<std::string> firstClaudeUserTitle(const std::filesystem::path& transcript);
struct ClaudeTranscriptHead {
    // The title record's title, else the first user prompt's.
    std::optional<std::string> title;
    // The working folder of the first record in the first 256 KiB that names one and is no
    // subagent's: where the session ran, which the name of the folder it is filed under only encodes.
    std::optional<std::string> workingFolder;
};
// Both from one read of the head.
ClaudeTranscriptHead claudeTranscriptHead(const std::filesystem::path& transcript);
// The title of a Claude session whose files name none: the label of the folder it ran in (as its
// transcript names it, else as its project folder encodes it), else "Claude session".
std::string untitledClaudeSessionTitle(const std::string& workspace);

// The desktop app's session for a Claude session id (as the transcript's name writes it), or for
// its first 8 characters; none when the desktop app lists neither.
const ClaudeDesktopSession* claudeDesktopSessionOf(const ClaudeDesktopIndex& index, const std::string& id);
struct ClaudeSessionNaming {
    std::string title;
    std::string workspace;
};
// How a Claude session's row is named and placed from its own files, wherever it is shown: by its
// title in the desktop app's sidebar, else its transcript's title record or first real prompt,
// else `untitledClaudeSessionTitle`; in the folder the transcript says it ran in, else the one
// its project folder encodes (`projectFolderLabel`), else the desktop session's. With a budget,
// the project folder's name is read back from the disk only while the budget lasts, and a reading
// it cut is noted as a cut for time.
ClaudeSessionNaming claudeSessionNaming(const ClaudeTranscriptHead& head, const std::filesystem::path& projectFolder,
                                        const ClaudeDesktopSession* desktop, WalkBudget* budget = nullptr);

using FileExistsTest = std::function<bool(const std::filesystem::path&)>;
// The title record of the first transcript whose name begins with the id's first 8 characters.
std::optional<std::string> claudeCustomTitle(const std::string& sessionId, const std::filesystem::path& projectsRoot,
                                             const FileExistsTest& fileExists = {});
// The desktop title, else the title record, else the first prompt.
std::optional<std::string> claudeSidebarTitle(const std::string& sessionId, const std::filesystem::path& projectsRoot,
                                              const ClaudeDesktopIndex& desktopIndex);

struct ClaudeListingOptions {
    // Ids or short ids of sessions listed elsewhere as live.
    std::set<std::string> liveIds;
    double maxAge = agentSessionMaxAge;
    int limit = agentSessionListLimit;
    std::set<std::string> starredIds;
    std::optional<std::filesystem::path> desktopSessionsRoot;
    std::optional<ClaudeDesktopIndex> desktopIndex;
    // When given, no transcript is opened for its title once the budget is spent.
    WalkBudget* budget = nullptr;
    // When given, notes a folder that cannot be listed.
    UnreadSources* unread = nullptr;
};

// Starred rows first (never cut), then the newest `limit` others. A transcript that cannot be
// among them is not opened.
std::vector<SessionRow> recentClaudeConversations(const std::filesystem::path& projectsRoot, SessionTime now,
                                                  const ClaudeListingOptions& options = {});
