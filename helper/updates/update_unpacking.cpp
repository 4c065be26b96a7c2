// Unpacks an update archive entry by entry through folder descriptors opened without following
// links, so that neither a crafted path nor a link made by an earlier entry can lead a write
// outside the extract folder.

#include "updates/update_unpacking.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"
#include "platform/archive_library.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t unpackedByteLimit = 2ULL * 1024 * 1024 * 1024;
constexpr int unpackEntryLimit = 100000;

[[noreturn]] void refuseUpdateArchive() { throw HelperError("Could not unpack the update."); }

class UnpackDescriptor {
public:
    explicit UnpackDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~UnpackDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    UnpackDescriptor(const UnpackDescriptor&) = delete;
    UnpackDescriptor& operator=(const UnpackDescriptor&) = delete;
    int get() const { return descriptor_; }
    int release() {
        int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }
    void replace(int descriptor) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = descriptor;
    }

private:
    int descriptor_;
};

class UpdateArchiveReader {
public:
    explicit UpdateArchiveReader(const ArchiveFunctions& functions)
        : functions_(functions), handle_(functions.archive_read_new()) {}
    ~UpdateArchiveReader() {
        if (handle_) functions_.archive_read_free(handle_);
    }
    UpdateArchiveReader(const UpdateArchiveReader&) = delete;
    UpdateArchiveReader& operator=(const UpdateArchiveReader&) = delete;
    archive* get() const { return handle_; }

private:
    const ArchiveFunctions& functions_;
    archive* handle_;
};

// The entry's path as segments below the extract folder ("." segments dropped, so "./" is the folder
// itself); nothing for an absolute path or one with a ".." segment.
std::optional<std::vector<std::string>> unpackPathSegments(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") segments.emplace_back(segment);
        start = end + 1;
    }
    return segments;
}

// The folder that holds the entry's last segment, made (owner-only) where missing. A segment that is
// a link or no folder ends the unpacking: openat with O_NOFOLLOW refuses to pass through a link.
int openUnpackParent(int root, const std::vector<std::string>& segments) {
    UnpackDescriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0) refuseUpdateArchive();
    for (size_t index = 0; index + 1 < segments.size(); ++index) {
        if (::mkdirat(current.get(), segments[index].c_str(), 0700) != 0 && errno != EEXIST) refuseUpdateArchive();
        int next = ::openat(current.get(), segments[index].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) refuseUpdateArchive();
        current.replace(next);
    }
    return current.release();
}

// A folder takes its archived mode whether this entry makes it or an earlier entry below it did
// (owner-only), and whatever the umask: the signature names every folder's mode.
void unpackFolder(int parent, const std::string& name, mode_t archived) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) refuseUpdateArchive();
    UnpackDescriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0 || ::fchmod(folder.get(), unpackedMode(archived, true)) != 0) refuseUpdateArchive();
}

void unpackRegularFile(const ArchiveFunctions& functions, archive* reader, archive_entry* entry, int parent,
                       const std::string& name, std::uint64_t& unpackedBytes) {
    // O_EXCL: an entry never replaces an earlier one, nor writes through a link of that name.
    UnpackDescriptor file(::openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) refuseUpdateArchive();
    // The file's apparent size counts, holes included: a sparse entry's data blocks are small, but
    // the offsets they are written at are not.
    const std::uint64_t allowedEnd = unpackedByteLimit - std::min(unpackedBytes, unpackedByteLimit);
    std::uint64_t apparentEnd = 0;
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int status = functions.archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN || offset < 0) refuseUpdateArchive();
        if (static_cast<std::uint64_t>(offset) > allowedEnd || size > allowedEnd - static_cast<std::uint64_t>(offset)) {
            refuseUpdateArchive();
        }
        apparentEnd = std::max(apparentEnd, static_cast<std::uint64_t>(offset) + size);
        const char* bytes = static_cast<const char*>(block);
        while (size > 0) {
            ssize_t written = ::pwrite(file.get(), bytes, size, offset);
            if (written <= 0) refuseUpdateArchive();
            bytes += written;
            offset += written;
            size -= static_cast<size_t>(written);
        }
    }
    // A sparse file may end in a hole, which no data block reaches: the entry's size says where it ends.
    if (functions.archive_entry_size_is_set(entry)) {
        const la_int64_t size = functions.archive_entry_size(entry);
        if (size < 0 || static_cast<std::uint64_t>(size) > allowedEnd) refuseUpdateArchive();
        if (static_cast<std::uint64_t>(size) > apparentEnd) {
            if (::ftruncate(file.get(), size) != 0) refuseUpdateArchive();
            apparentEnd = static_cast<std::uint64_t>(size);
        }
    }
    unpackedBytes += apparentEnd;
    if (::fchmod(file.get(), unpackedMode(functions.archive_entry_perm(entry), false)) != 0) refuseUpdateArchive();
}

void unpackLink(int parent, const std::vector<std::string>& segments, const char* target) {
    fs::path linkPath;
    for (const auto& segment : segments) linkPath /= segment;
    if (!target || !updateLinkStaysInside(linkPath, target)) refuseUpdateArchive();
    if (::symlinkat(target, parent, segments.back().c_str()) != 0) refuseUpdateArchive();
}

void unpackEntry(const ArchiveFunctions& functions, archive* reader, archive_entry* entry, int root,
                 std::uint64_t& unpackedBytes) {
    const char* path = functions.archive_entry_pathname(entry);
    auto segments = path ? unpackPathSegments(path) : std::nullopt;
    if (!segments) refuseUpdateArchive();
    // A hard link would share an inode with whatever its path names; the application needs none.
    if (functions.archive_entry_hardlink(entry)) refuseUpdateArchive();
    const mode_t type = functions.archive_entry_filetype(entry);
    if (segments->empty()) {
        if (type == AE_IFDIR) return;  // "./": the extract folder itself
        refuseUpdateArchive();
    }
    UnpackDescriptor parent(openUnpackParent(root, *segments));
    switch (type) {
    case AE_IFDIR: unpackFolder(parent.get(), segments->back(), functions.archive_entry_perm(entry)); break;
    case AE_IFREG: unpackRegularFile(functions, reader, entry, parent.get(), segments->back(), unpackedBytes); break;
    case AE_IFLNK: unpackLink(parent.get(), *segments, functions.archive_entry_symlink(entry)); break;
    default: refuseUpdateArchive();  // devices, FIFOs and sockets have no place in an application
    }
}

// Each link segment by segment can stay inside and still reach outside through another link it names;
// once everything is in place, every link is resolved for real and must end inside the folder.
void checkUnpackedLinks(const fs::path& extractFolder) {
    std::error_code error;
    const fs::path root = fs::canonical(extractFolder, error);
    if (error) refuseUpdateArchive();
    const std::string rootPrefix = root.string() + "/";
    fs::recursive_directory_iterator walk(root, error);
    if (error) refuseUpdateArchive();
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error) refuseUpdateArchive();
        if (!walk->is_symlink(error)) continue;
        const fs::path resolved = fs::canonical(walk->path(), error);
        if (error || resolved.string().rfind(rootPrefix, 0) != 0) refuseUpdateArchive();
    }
    if (error) refuseUpdateArchive();
}

}  // namespace

mode_t unpackedMode(mode_t archived, bool folder) { return (archived & 0755) | (folder ? 0700 : 0600); }

bool updateLinkStaysInside(const fs::path& linkPath, const std::string& target) {
    if (target.empty() || target.front() == '/') return false;
    auto segments = unpackPathSegments(linkPath.string());
    if (!segments || segments->empty()) return false;
    // Depth below the extract folder of the folder that holds the link.
    std::ptrdiff_t depth = static_cast<std::ptrdiff_t>(segments->size()) - 1;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string::npos) end = target.size();
        const std::string_view segment = std::string_view(target).substr(start, end - start);
        if (segment == "..") {
            if (--depth < 0) return false;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

void unpackUpdateArchive(const fs::path& archivePath, const fs::path& extractFolder) {
    const ArchiveFunctions* functions = archiveFunctions();
    if (!functions) refuseUpdateArchive();
    UpdateArchiveReader reader(*functions);
    if (!reader.get()) refuseUpdateArchive();
    functions->archive_read_support_filter_gzip(reader.get());
    functions->archive_read_support_format_tar(reader.get());
    functions->archive_read_support_format_zip(reader.get());
    if (functions->archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        refuseUpdateArchive();
    }
    UnpackDescriptor root(::open(extractFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) refuseUpdateArchive();

    std::uint64_t unpackedBytes = 0;
    int entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        int status = functions->archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN || ++entries > unpackEntryLimit) refuseUpdateArchive();
        unpackEntry(*functions, reader.get(), entry, root.get(), unpackedBytes);
    }
    // An empty or unreadable file reads as an archive of no entries; there is nothing to install.
    if (entries == 0) refuseUpdateArchive();
    checkUnpackedLinks(extractFolder);
}
