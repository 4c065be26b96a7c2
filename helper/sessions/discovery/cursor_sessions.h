#pragma once
// Recent chats with Cursor's agent from the transcripts in Cursor's projects folder, titled with
// their sidebar names (Cursor's state database) or the user's query prompts.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/unread_sources.h"
#include "sessions/discovery/walk_budget.h"

struct CursorListingOptions {
    double maxAge = agentSessionMaxAge;
    int limit = agentSessionListLimit;
    std::map<std::string, std::string> composerNames;
    std::map<std::string, CursorComposerActivity> composerActivity;
    // Lower-case chat ids.
    std::set<std::string> pinnedIds;
    // When given, notes a folder that cannot be listed.
    UnreadSources* unread = nullptr;
    // When given, no transcript is opened for its title once the budget is spent.
    WalkBudget* budget = nullptr;
};

// Pinned chats first, then the newest `limit` others; one row per chat id, a real project's copy
// preferred over the "empty-window" one.
std::vector<SessionRow> recentCursorConversations(const std::filesystem::path& projectsRoot, SessionTime now,
                                                  const CursorListingOptions& options = {});
// The newest prompt with a user query in the last 256 KiB of the transcript.
std::optional<std::string> lastCursorUserTitle(const std::filesystem::path& transcript);
// The first prompt with a user query in the first 256 KiB, else the first prompt that gives a title.
std::optional<std::string> firstCursorUserTitle(const std::filesystem::path& transcript);
// A chat's title from its transcript of `size` bytes, as a walk just found it: the newest query
// prompt, else the first prompt that gives one.
std::optional<std::string> cursorTranscriptTitle(const std::filesystem::path& transcript, std::int64_t size);
