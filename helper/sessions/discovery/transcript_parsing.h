#pragma once
// One transcript of Claude Code, Codex or Cursor as a conversation: the user's and the
// assistant's prose as turns, clipped and redacted; tool calls, tool output, thinking and
// subagent (sidechain) records left out and only counted.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sessions/discovery/session_limits.h"

// "id" (its 1-based position when added), "role", "text", "timestamp".
using TranscriptTurn = std::map<std::string, std::string>;

struct ParsedTranscript {
    std::string title;
    std::string cwd;
    std::string branch;
    std::string sessionId;
    std::vector<TranscriptTurn> turns;
    int omittedTools = 0;
    int omittedSidechain = 0;
};

ParsedTranscript parseClaudeTranscript(const std::filesystem::path& file);
ParsedTranscript parseCodexTranscript(const std::filesystem::path& file);
ParsedTranscript parseCursorTranscript(const std::filesystem::path& file);

// The first 8,000 characters and "\n[truncated]" for a longer text; a shorter one unchanged.
std::string clipClaudeTurn(const std::string& text);
// The last `limit` turns, in order.
std::vector<TranscriptTurn> claudeHistorySlice(const std::vector<TranscriptTurn>& turns,
                                               std::size_t limit = claudeHistoryTurnLimit);
