#pragma once
// From a session id given on the command line to the one transcript file of that session. Ids
// shorter than 8 characters or holding anything but hexadecimal digits and hyphens resolve
// nothing, so a path-shaped id never reaches the file system; an id that names more than one
// transcript resolves nothing either.

#include <filesystem>
#include <optional>
#include <string_view>

// By full id, by a desktop session id (with or without "local_") through the desktop record's
// Claude Code id, or by a unique prefix of 8 or more characters.
std::optional<std::filesystem::path> findClaudeSessionFile(
    std::string_view sessionId, const std::filesystem::path& projectsRoot,
    const std::optional<std::filesystem::path>& desktopSessionsRoot = std::nullopt);
// The first rollout whose name holds the id.
std::optional<std::filesystem::path> findCodexSessionFile(std::string_view sessionId,
                                                          const std::filesystem::path& sessionsRoot);
// The newest <project>/agent-transcripts/<id>/<id>.jsonl outside the skipped project folders.
std::optional<std::filesystem::path> findCursorSessionFile(std::string_view sessionId,
                                                           const std::filesystem::path& projectsRoot);
