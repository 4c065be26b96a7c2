#pragma once
// How the discovery code looks at the coding agents' files: folder listings without hidden
// entries, file facts from one statx call (never following a symbolic link), bounded windows of
// regular files, and the paths of every agent's folders under a home folder. Nothing here throws:
// whatever cannot be read is absent, and a walk is told of each folder it could not list.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/environment.h"
#include "sessions/rows/session_time_texts.h"
#include "sessions/discovery/unread_sources.h"

struct AgentFolders {
    std::filesystem::path claudeProjects;         // .claude/projects
    std::filesystem::path claudeRegistry;         // .claude/sessions
    std::filesystem::path claudeDesktopSessions;  // <support>/Claude/claude-code-sessions
    std::filesystem::path claudeDesktopConfig;    // <support>/Claude/claude_desktop_config.json
    std::filesystem::path codexSessions;          // .codex/sessions
    std::filesystem::path cursorProjects;         // .cursor/projects
    std::filesystem::path cursorGlobalState;      // <support>/Cursor/User/globalStorage/state.vscdb
    std::filesystem::path cursorWorkspaceStorage; // <support>/Cursor/User/workspaceStorage
};

AgentFolders agentFolders(const std::filesystem::path& home, const Environment& environment);

struct FileFacts {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    std::int64_t size = 0;
    SessionTime modified = distantPast();
    // The birth time where the file system records one.
    std::optional<SessionTime> created;
};

// Facts of the entry itself (a symbolic link is neither a folder nor a regular file).
FileFacts fileFacts(const std::filesystem::path& path);

// What the folder listing itself says an entry is, so that a walk need not look at each entry
// again; `unknown` where the file system does not say.
enum class FolderEntryKind { unknown, folder, regular, link, other };

struct FolderEntry {
    std::string name;
    std::filesystem::path path;
    FolderEntryKind kind = FolderEntryKind::unknown;
};

// Where a walk that answers for every session of an agent notes a folder that is there but could
// not be listed (no permission, an I/O error, no descriptor left, a listing that failed part way,
// a folder holding more entries than a listing reads):
// the agent is named unread, not said to have no sessions there, and the walk goes on with the
// other folders. A lookup passes none. A folder that is not there is empty to both.
struct UnlistedFolderNote {
    UnreadSources* unread = nullptr;
    std::string provider;

    void operator()() const {
        if (unread != nullptr) unread->note(provider);
    }
};

// The entries of a folder whose names do not begin with a dot (all of them with `includeHidden`),
// in listing order; empty when the folder cannot be listed (and noted in `unlisted` when it is
// there). At most kMaximumFolderEntries: a folder that holds more is noted in `unlisted` too, as
// one whose sessions were not all read.
inline constexpr std::size_t kMaximumFolderEntries = 100000;
std::vector<FolderEntry> folderEntries(const std::filesystem::path& folder, bool includeHidden = false,
                                       const UnlistedFolderNote& unlisted = {});
// An entry of a listed folder with its facts. Its path is kept as text: a walk weighs every entry
// by its facts and makes a path object of the few it keeps.
struct DatedFolderEntry {
    std::string name;
    std::string path;
    FileFacts facts;
};
// The entries `folderEntries` lists whose names `wanted` accepts, each with its facts, looked up
// from the open folder: one short lookup per entry rather than a walk of its whole path.
std::vector<DatedFolderEntry> datedFolderEntries(const std::filesystem::path& folder,
                                                 const std::function<bool(std::string_view name)>& wanted,
                                                 const UnlistedFolderNote& unlisted = {});
// For a folder of one folder per session, each holding the file of its own name ("<id>/<id>.jsonl",
// as Cursor keeps its transcripts): each accepted entry's name, with the path and facts of that
// file, looked up from the open folder in the same way.
std::vector<DatedFolderEntry> datedNamesakeFiles(const std::filesystem::path& folder, std::string_view extension,
                                                 const std::function<bool(std::string_view name)>& wanted,
                                                 const UnlistedFolderNote& unlisted = {});
// Whether the entry is a real folder (a link to one is not), from the listing where it says.
bool isFolderEntry(const FolderEntry& entry);
// Whether the entry is a regular file (a link to one is not), from the listing where it says.
bool isRegularFileEntry(const FolderEntry& entry);
// The regular files at any depth below `folder` (at most `maximumDepth` folders down), hidden
// entries and everything inside hidden folders skipped, symbolic links not followed.
std::vector<FolderEntry> regularFilesBelow(const std::filesystem::path& folder, int maximumDepth);

// `length` bytes from `offset` of a regular file (fewer at its end), opened without blocking.
std::optional<std::string> readFileWindow(const std::filesystem::path& path, std::uint64_t offset, std::size_t length);
// A window's bytes as text: a character cut at a window edge that lies inside the file is
// dropped (`cutAtStart`, `cutAtEnd`), and every other ill-formed sequence reads as U+FFFD
// (unicode_text::validUTF8), so that one bad byte hides nothing else of the window.
std::string decodedWindow(std::string bytes, bool cutAtStart, bool cutAtEnd);
// The head of a file as text: its first `length` bytes, a character cut at the end dropped.
std::optional<std::string> readTextHead(const std::filesystem::path& path, std::size_t length);
// The same head before any other ill-formed sequence is replaced, for a reader that decodes only
// the few lines it reads (a replacement changes no ASCII byte and no line break).
std::optional<std::string> readByteHead(const std::filesystem::path& path, std::size_t length);
// The last `length` bytes of a file of `size` bytes as text (the whole file when it is smaller).
std::optional<std::string> readTextTail(const std::filesystem::path& path, std::int64_t size, std::size_t length);

// The name without its last extension ("a.b.jsonl" gives "a.b").
std::string fileStem(const std::filesystem::path& path);
// The extension without its dot, exactly as written ("jsonl").
std::string fileExtension(const std::filesystem::path& path);
// A canonical UUID text (8-4-4-4-12 hexadecimal digits, any case).
bool isUUIDText(std::string_view text);
// A Claude Code transcript's file name: a lower-case UUID followed by ".jsonl".
bool isClaudeTranscriptName(std::string_view name);
