#pragma once
// After the server forked a thread it names the new thread only by its fork reference. The one
// local transcript whose thread id gives that reference is the fork's child; it is described as a
// session row so the application can open it at once. Only the reference decides, never the order
// of a listing: no match, or a reference several transcripts share, gives no row.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The row ("id", "provider", "name", "workspace", "state" "recent", "alive" false, "createdAt",
// "updatedAt") of the Claude Code or Codex transcript under `home` whose fork reference is
// `reference`; nothing for another provider, a reference that is not 32 hexadecimal digits
// (without reading any folder), no single match, or a transcript that cannot be found. Reads files only.
std::optional<nlohmann::json> localForkSession(const std::string& provider, const std::string& reference,
                                               const std::filesystem::path& home);
