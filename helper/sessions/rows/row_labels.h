#pragma once
// The names every session producer gives a row: the workspace label of a working folder or of a
// tool's project folder, a working folder's bounded path, the fallback title, and the keep-warm
// title test, so that a walked row, a row read back from the cache, a search hit and a pet row
// read one label for one folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "sessions/rows/encoded_project_path.h"

// The folder name of the system's own work repository; a project folder holding it is labelled by it.
inline constexpr const char* kWorkRepositoryName = "kiv-glasses";

// The title of a session whose files name none: "Codex session", "Cursor session", else "Claude session".
std::string sessionFallbackTitle(const std::string& provider);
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
// Redacted and cut as `workspaceLabel` is. Every reading of the name it tries spends one `search`;
// a folder's label is made once and kept for the process (within a byte bound), unless the
// search's time ran out first.
std::string projectFolderLabel(const std::filesystem::path& projectFolder, FolderSearch& search);
// The same with a search of the standard bounds and no time limit.
std::string projectFolderLabel(const std::filesystem::path& projectFolder);
// A working folder's path as the detail and its hand-off brief show it: redacted and cut to 1,024
// characters (4 KiB, the longest path the system opens), so an endless `cwd` shows as a bounded one.
std::string boundedWorkingFolder(std::string_view path);
