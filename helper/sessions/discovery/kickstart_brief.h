#pragma once
// The kickstart brief: a Markdown text that lets another agent continue a coding session from
// its parsed transcript (redacted prose only), within a fixed number of characters.

#include <string>
#include <vector>

#include "sessions/discovery/session_limits.h"
#include "sessions/discovery/transcript_parsing.h"

struct KickstartSource {
    std::string title;
    std::string cwd;
    std::string branch;
    std::string sessionId;
    // The whole turn list, oldest first.
    std::vector<TranscriptTurn> turns;
    int omittedTools = 0;
    // "claude", "codex" or "cursor".
    std::string provider = "claude";
};

// At most `maxChars` characters plus the 13 of "\n[truncated]\n".
std::string claudeKickstartCopy(const KickstartSource& source, std::size_t maxChars = claudeKickstartMaxChars);
