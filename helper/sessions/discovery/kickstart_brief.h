#pragma once
// The kickstart brief: a Markdown text that lets another agent continue a coding session from
// its parsed transcript (redacted prose only), within a fixed number of characters.

#include <string>

#include "sessions/discovery/session_limits.h"
#include "sessions/discovery/transcript_parsing.h"

// At most `maxChars` characters plus the 13 of "\n[truncated]\n".
// `provider` is "claude", "codex" or "cursor"; the transcript's whole turn list is offered, oldest first.
std::string claudeKickstartCopy(const ParsedTranscript& source, const std::string& provider = "claude",
                                std::size_t maxChars = claudeKickstartMaxChars);
