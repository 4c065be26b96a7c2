#pragma once
// Live Claude peers as session rows, their live state laid over listed rows, the pet's choice of
// rows, and the small rules every session producer shares: the workspace label of a project
// folder, the keep-warm title test and the dropped counts of a list.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/commands/server_session_rows.h"

// The folder name of the system's own work repository; a project folder holding it is labelled by it.
inline constexpr const char* kWorkRepositoryName = "kiv-glasses";

// The title of a session whose files name none: "Codex session", "Cursor session", else "Claude session".
std::string sessionFallbackTitle(const std::string& provider);

// Counts of session files left out, under "age", "limit" and "oversized".
using DroppedCounts = std::map<std::string, std::int64_t>;
DroppedCounts noDroppedCounts();
nlohmann::json droppedCountsJSON(const DroppedCounts& dropped);

// A live peer as a row, read by `readSessionRow`; nothing without an id that is a session id.
std::optional<SessionRow> claudePeerProjection(const nlohmann::json& peer, SessionTime now);
// The peers' live state on the rows they match (by id, or a peer's shaped short id), and the
// unmatched peers appended as rows of their own.
std::vector<SessionRow> overlayLiveState(const std::vector<SessionRow>& rows, const std::vector<SessionRow>& live);
bool isPetLiveRow(const SessionRow& row);
// The row's "id", lower-cased (empty when absent), the form rows are matched by.
std::string lowercasedRowId(const SessionRow& row);
bool isKeepWarmSessionTitle(std::string_view title);
// The folder a session ran in as a row names it (its last component, or the project's part of an
// encoded folder name), redacted and cut as every row's workspace is (`titleRecordMaxChars`), so a
// walked row carries no more than the same row read back from the cache.
std::string workspaceLabel(std::string_view pathOrEncodedName);
// The label of a coding tool's project folder, <home>/.<tool>/projects/<name>, whose name encodes
// the path of the project (every "/" and "." a "-"): `workspaceLabel` of the name where one of its
// rules shortens it, else the path the name encodes read below the home folder the tool's folder
// lies in ("-home-mara--openclaw-workspace" in /home/mara/.claude/projects reads
// "openclaw-workspace"), or without its leading "-" elsewhere: never the encoded name itself.
// Redacted and cut as `workspaceLabel` is.
std::string projectFolderLabel(const std::filesystem::path& projectFolder);
// A working folder's path as the detail and its hand-off brief show it: redacted and cut to 1,024
// characters (4 KiB, the longest path the system opens), so an endless `cwd` shows as a bounded one.
std::string boundedWorkingFolder(std::string_view path);
DroppedCounts agentSessionDroppedProjection(const nlohmann::json& listOrCache);
