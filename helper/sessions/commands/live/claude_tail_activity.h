#pragma once
// Whether a Claude Code session is working right now, read from the end of its transcript: the
// newest conversation record says whether the turn is still open or waits on the user, the same
// tail gives the newest title, and the transcripts of the session's subagents tell whether one is
// still working after the parent turn ended. Only bounded tails are read, never a whole file.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/rows/session_time_texts.h"

inline constexpr std::int64_t claudeActivityTailBytes = 262144;
inline constexpr std::int64_t claudeActivityTailMaxBytes = 16777216;

struct ClaudeTurn {
    SessionTime at;
    bool inFlight = false;
    bool waitingOnUser = false;
    std::optional<std::string> title;

    bool operator==(const ClaudeTurn&) const = default;
};

struct ClaudeSessionActivity {
    std::string sessionId;
    SessionTime lastActivityAt;
    bool inFlight = false;
    bool waitingOnUser = false;
    std::optional<SessionTime> subagentInFlightAt;
    std::optional<std::string> title;

    bool operator==(const ClaudeSessionActivity&) const = default;
};

// The complete lines between two offsets of an open file, in file order: a first piece that may
// have begun before `start` and a last piece without its line feed are dropped, as are empty and
// non-UTF-8 pieces.
std::vector<std::string> claudeTailLines(int descriptor, std::int64_t start, std::int64_t end);
// How much each reread of a transcript's tail grows when the tail held no complete turn.
inline constexpr int kTranscriptTailWidening = 4;
// The newest turn of the lines (title absent). A turn is open while the newest conversation record
// is the user's (but for an interrupt or a local command's output), or while a tool call of the
// newest assistant message, over all its records, has no result yet; it waits on the user when
// such a pending call asks the user a question or presents a plan.
std::optional<ClaudeTurn> claudeTurnFromTail(const std::vector<std::string>& lines);
// The newest non-blank title record of the lines, redacted and cut to 120 characters.
std::optional<std::string> claudeCustomTitleFromLines(const std::vector<std::string>& lines);
std::vector<std::string> claudeMessageTexts(const nlohmann::json& message);
// The name of the message's last tool call. The turn rule weighs every pending call instead, so
// no command calls this: it stays as the helper's named lookup, covered by its tests.
std::optional<std::string> claudeLastToolName(const nlohmann::json& message);

// The one transcript a full id, or a prefix of at least 8 hexadecimal digits and hyphens, names.
std::optional<std::filesystem::path> claudeTranscriptURL(std::string_view sessionId,
                                                         const std::filesystem::path& projectsRoot);
// The newest turn of the transcript's end, read in windows growing fourfold up to `maxBytes`.
std::optional<ClaudeTurn> claudeTranscriptTurn(const std::filesystem::path& transcript,
                                               std::int64_t initialBytes = claudeActivityTailBytes,
                                               std::int64_t maxBytes = claudeActivityTailMaxBytes);
std::optional<ClaudeSessionActivity> claudeSessionActivity(std::string_view sessionId,
                                                           const std::filesystem::path& projectsRoot, SessionTime now);
