#include "sessions/discovery/agent_files.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/agent_folders.h"
#include "text/unicode_text.h"
#include "text/utf8_tail.h"

namespace {

// Anyone can date a file outside the clock's range (years before 1678 or after 2262): such a date
// stands at the nearest edge of the range instead of overflowing into an arbitrary time.
SessionTime fromStatxTime(const statx_timestamp& time) {
    using std::chrono::duration_cast;
    constexpr auto latest = duration_cast<std::chrono::seconds>(SessionTime::duration::max()).count();
    constexpr auto earliest = duration_cast<std::chrono::seconds>(SessionTime::duration::min()).count();
    if (time.tv_sec >= latest) return SessionTime::max();
    if (time.tv_sec <= earliest) return SessionTime::min();
    return SessionTime(duration_cast<SessionTime::duration>(std::chrono::seconds(time.tv_sec) +
                                                            std::chrono::nanoseconds(time.tv_nsec)));
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

FileFacts fileFactsAt(int folder, const char* name) {
    struct statx facts {};
    FileFacts result;
    if (statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &facts) != 0) {
        return result;
    }
    result.exists = true;
    result.isDirectory = S_ISDIR(facts.stx_mode);
    result.isRegular = S_ISREG(facts.stx_mode);
    result.size = static_cast<std::int64_t>(facts.stx_size);
    if (facts.stx_mask & STATX_MTIME) result.modified = fromStatxTime(facts.stx_mtime);
    if (facts.stx_mask & STATX_BTIME) result.created = fromStatxTime(facts.stx_btime);
    return result;
}

// Calls `visit` with the open folder, the name and the listed type of each entry but "." and ".."
// (and hidden ones unless asked), at most kMaximumFolderEntries of them; nothing when there is no
// such folder. A folder that is there and cannot be listed, whose listing fails part way, or that
// holds more entries than the bound, is noted in `unlisted`: a walk that stopped reading says so.
void forEachListedEntry(const std::filesystem::path& folder, bool includeHidden, const UnlistedFolderNote& unlisted,
                        const std::function<void(int folder, std::string_view name, unsigned char type)>& visit) {
    const auto& failed = unlisted;
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // No folder there (or something else in its place) is no sessions; anything else is a failure.
        if (errno != ENOENT && errno != ENOTDIR) failed();
        return;
    }
    DIR* listing = fdopendir(descriptor);
    if (listing == nullptr) {
        close(descriptor);
        failed();
        return;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closing(listing, closedir);
    for (std::size_t visited = 0;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            if (errno != 0) failed();
            return;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || (!includeHidden && isHiddenName(name))) continue;
        if (visited++ == kMaximumFolderEntries) {
            failed();
            return;
        }
        visit(dirfd(listing), name, entry->d_type);
    }
}

FolderEntryKind folderEntryKindOf(unsigned char type) {
    switch (type) {
    case DT_DIR: return FolderEntryKind::folder;
    case DT_REG: return FolderEntryKind::regular;
    case DT_LNK: return FolderEntryKind::link;
    case DT_UNKNOWN: return FolderEntryKind::unknown;
    default: return FolderEntryKind::other;
    }
}

// The accepted entries of a listed folder with their facts, or with those of the namesake file
// inside each (the entry's name and `namesakeExtension`) when there is an extension.
std::vector<DatedFolderEntry> datedEntriesOf(const std::filesystem::path& folder,
                                             const std::function<bool(std::string_view name)>& wanted,
                                             const UnlistedFolderNote& unlisted, std::string_view namesakeExtension) {
    std::vector<DatedFolderEntry> entries;
    std::string prefix = folder.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::string inner;
    // Bounded by the names listed, not by those accepted, so that a folder crowded with other
    // files is read no further than `folderEntries` reads it.
    forEachListedEntry(folder, false, unlisted, [&](int descriptor, const std::string_view name, unsigned char) {
        if (wanted(name)) {
            inner.assign(name);
            if (!namesakeExtension.empty()) inner.append("/").append(name).append(namesakeExtension);
            entries.push_back({std::string(name), prefix + inner, fileFactsAt(descriptor, inner.c_str())});
        }
    });
    return entries;
}

}  // namespace

AgentFolders agentFolders(const std::filesystem::path& home, const Environment& environment) {
    const auto support = agentApplicationSupportFolder(home, environment);
    return {
        .claudeProjects = home / ".claude" / "projects",
        .claudeRegistry = home / ".claude" / "sessions",
        .claudeDesktopSessions = support / "Claude" / "claude-code-sessions",
        .claudeDesktopConfig = support / "Claude" / "claude_desktop_config.json",
        .codexSessions = home / ".codex" / "sessions",
        .cursorProjects = home / ".cursor" / "projects",
        .cursorGlobalState = support / "Cursor" / "User" / "globalStorage" / "state.vscdb",
        .cursorWorkspaceStorage = support / "Cursor" / "User" / "workspaceStorage",
    };
}

FileFacts fileFacts(const std::filesystem::path& path) { return fileFactsAt(AT_FDCWD, path.c_str()); }

std::vector<FolderEntry> folderEntries(const std::filesystem::path& folder, bool includeHidden,
                                       const UnlistedFolderNote& unlisted) {
    std::vector<FolderEntry> entries;
    forEachListedEntry(folder, includeHidden, unlisted, [&](int, const std::string_view name, unsigned char type) {
        entries.push_back({std::string(name), folder / name, folderEntryKindOf(type)});
    });
    return entries;
}

std::vector<DatedFolderEntry> datedFolderEntries(const std::filesystem::path& folder,
                                                 const std::function<bool(std::string_view name)>& wanted,
                                                 const UnlistedFolderNote& unlisted) {
    return datedEntriesOf(folder, wanted, unlisted, {});
}

std::vector<DatedFolderEntry> datedNamesakeFiles(const std::filesystem::path& folder, std::string_view extension,
                                                 const std::function<bool(std::string_view name)>& wanted,
                                                 const UnlistedFolderNote& unlisted) {
    return datedEntriesOf(folder, wanted, unlisted, extension);
}

bool isFolderEntry(const FolderEntry& entry) {
    if (entry.kind != FolderEntryKind::unknown) return entry.kind == FolderEntryKind::folder;
    return fileFacts(entry.path).isDirectory;
}

bool isRegularFileEntry(const FolderEntry& entry) {
    if (entry.kind != FolderEntryKind::unknown) return entry.kind == FolderEntryKind::regular;
    return fileFacts(entry.path).isRegular;
}

std::vector<FolderEntry> regularFilesBelow(const std::filesystem::path& folder, int maximumDepth) {
    std::vector<FolderEntry> files;
    for (const auto& entry : folderEntries(folder)) {
        const FileFacts facts = fileFacts(entry.path);
        if (facts.isRegular) {
            files.push_back(entry);
        } else if (facts.isDirectory && maximumDepth > 0) {
            for (auto& inner : regularFilesBelow(entry.path, maximumDepth - 1)) files.push_back(std::move(inner));
        }
        if (files.size() >= kMaximumFolderEntries) break;
    }
    return files;
}

std::optional<std::string> readFileWindow(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
    // A link is not the agent's own file, wherever it points.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (descriptor < 0) return std::nullopt;
    std::optional<std::string> window;
    struct stat facts {};
    if (fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode)) {
        try {
            // Sized by the file rather than the window (a title window is far larger than most
            // transcripts), with one byte more so that the end is seen; a file that grew meanwhile
            // is still read up to the window.
            const std::uint64_t size = static_cast<std::uint64_t>(std::max<off_t>(facts.st_size, 0));
            std::string bytes(static_cast<size_t>(std::min<std::uint64_t>(length, (size > offset ? size - offset : 0) + 1)),
                              '\0');
            size_t filled = 0;
            while (filled < length) {
                if (filled == bytes.size()) bytes.resize(std::min(length, std::max<size_t>(bytes.size() * 2, 4096)));
                const ssize_t count = pread(descriptor, bytes.data() + filled, bytes.size() - filled,
                                            static_cast<off_t>(offset + filled));
                if (count < 0 && errno == EINTR) continue;
                if (count <= 0) break;
                filled += static_cast<size_t>(count);
            }
            bytes.resize(filled);
            window = std::move(bytes);
        } catch (const std::exception&) {
            window.reset();
        }
    }
    close(descriptor);
    return window;
}

std::string decodedWindow(std::string bytes, bool cutAtStart, bool cutAtEnd) {
    if (cutAtStart) {
        size_t skipped = 0;
        while (skipped < bytes.size() && skipped < 3 && utf8_tail::isContinuationByte(bytes[skipped])) ++skipped;
        bytes.erase(0, skipped);
    }
    if (cutAtEnd) bytes.resize(bytes.size() - utf8_tail::unfinishedLength(bytes));
    // Checked first, so that a valid window, nearly every one, is not copied.
    if (!unicode_text::isValidUTF8(bytes)) return unicode_text::validUTF8(bytes);
    return bytes;
}

std::optional<std::string> readTextHead(const std::filesystem::path& path, std::size_t length) {
    auto bytes = readByteHead(path, length);
    if (!bytes) return std::nullopt;
    return decodedWindow(std::move(*bytes), false, false);
}

std::optional<std::string> readByteHead(const std::filesystem::path& path, std::size_t length) {
    auto bytes = readFileWindow(path, 0, length);
    if (bytes && bytes->size() == length) bytes->resize(bytes->size() - utf8_tail::unfinishedLength(*bytes));
    return bytes;
}

std::optional<std::string> readTextTail(const std::filesystem::path& path, std::int64_t size, std::size_t length) {
    const std::uint64_t offset = size > static_cast<std::int64_t>(length) ? static_cast<std::uint64_t>(size) - length : 0;
    auto bytes = readFileWindow(path, offset, length);
    if (!bytes) return std::nullopt;
    return decodedWindow(std::move(*bytes), offset > 0, false);
}

std::string fileStem(const std::filesystem::path& path) { return path.stem().string(); }

std::string fileExtension(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension.empty() ? "" : extension.substr(1);
}

bool isUUIDText(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool isClaudeTranscriptName(std::string_view name) {
    static constexpr std::string_view suffix = ".jsonl";
    if (!name.ends_with(suffix)) return false;
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    return isUUIDText(stem) && std::none_of(stem.begin(), stem.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}
