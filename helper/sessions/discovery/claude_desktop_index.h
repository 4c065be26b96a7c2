#pragma once
// The Claude desktop application's own sessions: one JSON file per session, whose head names the
// sidebar title, the working folder and the Claude Code session (transcript) it runs on. The
// head may be cut anywhere, so its top-level members are recovered one by one.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sessions/rows/session_time_texts.h"

// The part of a session file that is read.
inline constexpr std::size_t claudeDesktopMetadataBytes = 262144;
// The session's Claude Code id could not be read far enough to know it.
inline constexpr const char* kDesktopCliUnreadable = "!unreadable";
// The file has a Claude Code id member, but it is no UUID, or it is given twice.
inline constexpr const char* kDesktopCliInvalid = "!invalid";

struct ClaudeDesktopSession {
    std::string id;
    std::string cliSessionId;
    std::string title;
    std::string cwd;
    SessionTime mtime = distantPast();
    SessionTime created = distantPast();
};

// Lower-case id, Claude Code id and the first 8 characters of each, to the session that holds them.
using ClaudeDesktopIndex = std::map<std::string, ClaudeDesktopSession>;

struct DesktopHead {
    std::string title;
    std::string cwd;
    std::string cliSessionId;
};

// A top-level member's value: its text, or nothing for a member present but not a lone string.
using DesktopMetadataFields = std::map<std::string, std::optional<std::string>>;

struct DesktopMetadataPrefix {
    DesktopMetadataFields fields;
    // The object's closing brace was reached.
    bool complete = false;
};

ClaudeDesktopIndex loadClaudeDesktopIndex(const std::filesystem::path& sessionsRoot);
DesktopHead peekClaudeDesktopHead(const std::filesystem::path& file);
DesktopMetadataPrefix desktopMetadataPrefix(std::string_view head);
// Trimmed, lower-cased, without a leading "local_".
std::string normalizeClaudeSessionId(std::string_view id);
// The session file "local_<id>.json" two folders down, or the newest one an 8-or-more-character
// prefix names.
std::optional<std::filesystem::path> findClaudeDesktopFile(std::string_view sessionId,
                                                            const std::filesystem::path& sessionsRoot);
