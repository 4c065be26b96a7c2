#pragma once
// The kickstart brief: a Markdown text that lets another agent continue a coding session from
// its parsed transcript (redacted prose only), within a fixed number of characters.

#include <string>

#include "sessions/rows/session_limits.h"
#include "sessions/discovery/transcript_parsing.h"

// At most `maxChars` characters plus the 13 of "\n[truncated]\n".
// `provider` is "claude", "codex" or "cursor"; the transcript's kept turns are offered, oldest
// first, with its opening request and its turn count (the kept turns when larger).
std::string claudeKickstartCopy(const ParsedTranscript& source, const std::string& provider = "claude",
                                std::size_t maxChars = claudeKickstartMaxChars);

// How many characters of the brief's budget one turn takes.
std::size_t kickstartTurnLength(const TranscriptTurn& turn);
