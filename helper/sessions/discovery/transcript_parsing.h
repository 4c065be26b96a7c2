#pragma once
// One transcript of Claude Code, Codex or Cursor as a conversation: the user's and the
// assistant's prose as turns, redacted as far as the clip can show (`redactedLead`) and then
// clipped, so no cut leaves part of a credential; tool calls, tool output, thinking and subagent
// (sidechain) records left out and only counted. A line that is not UTF-8 reads with U+FFFD for
// each ill-formed sequence, as the search reads it. However long the transcript, only the newest
// turns that a reply can show are kept (and redacted and clipped); the rest are counted.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sessions/rows/session_limits.h"

// "id" (its 1-based position when added), "role", "text", "timestamp".
using TranscriptTurn = std::map<std::string, std::string>;

struct ParsedTranscript {
    std::string title;
    std::string cwd;
    std::string branch;
    std::string sessionId;
    // The newest turns, oldest first: at least the newest `claudeHistoryTurnLimit` and as many as
    // the kickstart brief's budget can hold.
    std::vector<TranscriptTurn> turns;
    // How many turns the whole transcript has.
    std::size_t totalTurns = 0;
    // The first user turn, wherever it lies.
    std::optional<TranscriptTurn> openingRequest;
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
