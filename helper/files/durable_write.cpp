// The durable commit: temporary file, flush, rename, folder sync.

#include "files/durable_write.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "frame/helper_error.h"
#include "files/full_disk.h"
#include "encoding/secure_random.h"

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// ".<name>.<UUID>.tmp" in the target's folder: hidden, and unique so that two writers of the same
// file never share one.
fs::path temporaryPathFor(const fs::path& target) {
    std::string uuid = randomUUID();
    std::transform(uuid.begin(), uuid.end(), uuid.begin(), [](unsigned char c) { return std::toupper(c); });
    return folderOf(target) / ("." + target.filename().string() + "." + uuid + ".tmp");
}

// The platform's error, unless the disk is full: then the user's sentence, naming the file's step
// as `what` does, with the advice for the disk of `file`, the file written.
[[noreturn]] void throwPlatformError(const char* what, const fs::path& file) {
    const int error = errno;
    throwWriteError(error, std::string(what) + ".", what, file);
}

void writeAllDurably(int descriptor, std::string_view bytes, const fs::path& file) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throwPlatformError("Could not write durable state file", file);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Closes and removes a temporary file that failed before it was filled, then throws `error` for the
// step `what` names, as throwPlatformError does.
[[noreturn]] void discardTemporary(int descriptor, const fs::path& temporary, int error, const char* what) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throwWriteError(error, std::string(what) + ".", what, temporary);
}

// Whether a replacement waits until its bytes and its name are on stable storage, or leaves them
// to the system's own writeback (a cache, which a crash may only cost a rebuild).
enum class Flush { toStableStorage, byTheSystem };

// Writes `bytes` at the descriptor's place, flushes them unless told not to and gives the file its
// mode: flushed, the bytes are on stable storage before the rename can publish them.
void fillDurably(int descriptor, std::string_view bytes, mode_t permissions, const fs::path& file,
                 Flush flush = Flush::toStableStorage) {
    writeAllDurably(descriptor, bytes, file);
    if (flush == Flush::toStableStorage && ::fsync(descriptor) != 0) {
        throwPlatformError("Could not flush durable state file", file);
    }
    // The creation mode was narrowed by the file-creation mask; the caller's mode is exact.
    if (::fchmod(descriptor, permissions) != 0) throwPlatformError("Could not set durable state file permissions", file);
}

// `fillDurably`, then the file closed.
void fillAndClose(int descriptor, std::string_view bytes, mode_t permissions, const fs::path& file,
                  Flush flush = Flush::toStableStorage) {
    try {
        fillDurably(descriptor, bytes, permissions, file, flush);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0) throwPlatformError("Could not close durable state file", file);
}

// ".<name>.<UUID>.tmp" with the UUID in upper case, as temporaryPathFor makes them.
bool isTemporaryName(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    constexpr std::size_t uuidLength = 36;
    if (!name.starts_with('.') || !name.ends_with(suffix) || name.size() < 1 + 1 + uuidLength + suffix.size()) {
        return false;
    }
    const std::string_view uuid = name.substr(name.size() - suffix.size() - uuidLength, uuidLength);
    if (name[name.size() - suffix.size() - uuidLength - 1] != '.') return false;
    for (std::size_t index = 0; index < uuid.size(); ++index) {
        const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
        const char c = uuid[index];
        if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// A writer that was killed between creating its temporary file and the rename leaves the file
// behind; one older than this is no longer being written by anybody, unless it is a reservation
// that is still held.
constexpr auto kAbandonedTemporaryAge = std::chrono::minutes(1);

// A reservation locks its file for as long as it waits for its commit, however long the step it
// records takes (a Stop's or an update's wait for the server can outlast the minute); the lock ends
// with its holder's process, so the file of a killed one is swept as any other. The lock belongs to
// the reservation's own open file, not to its process: a process drops its classic record locks on
// a file when it closes any descriptor of it, and NFS carries flock as such a record lock, so the
// sweep's own look at a reservation of its process would end it there. The look only asks (it takes
// no lock of its own). Where the file system keeps no locks the file counts as nobody's.
constexpr struct flock wholeFileLock(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool reservationHeld(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct flock asked = wholeFileLock(F_RDLCK);
    const bool held = ::fcntl(descriptor, F_OFD_GETLK, &asked) == 0 && asked.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

// Removes the temporary files of writers that never finished. Best effort: a folder that cannot
// be listed, or a file that another writer removes first, is simply passed over.
void sweepAbandonedTemporaries(const fs::path& folder) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename().string())) continue;
        std::error_code entryError;
        if (!entry->is_regular_file(entryError) || entry->is_symlink(entryError)) continue;
        const auto modified = entry->last_write_time(entryError);
        if (entryError || now - modified <= kAbandonedTemporaryAge || reservationHeld(entry->path())) continue;
        fs::remove(entry->path(), entryError);
    }
}

// The folder itself, not what a link there points to: a link placed where a folder of ours should
// be would carry the write, and the sweep, somewhere else.
bool isRealFolder(const fs::path& folder) {
    struct stat attributes {};
    return ::lstat(folder.c_str(), &attributes) == 0 && S_ISDIR(attributes.st_mode);
}

// The temporary file of a durable write of `target`, created in a real folder after the sweep.
int createTemporary(const fs::path& target, const fs::path& temporary, mode_t permissions) {
    if (!isRealFolder(folderOf(target))) throw HelperError("Could not create durable state file.");
    sweepAbandonedTemporaries(folderOf(target));
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (descriptor < 0) {
        if (isFullDiskCode(errno)) throw FullDiskError("Could not create durable state file.", temporary);
        throw HelperError("Could not create durable state file.");
    }
    return descriptor;
}

// A rename onto `target` that failed; for want of space (a folder that must grow to take the new
// name) the full-disk sentence.
[[noreturn]] void throwRenameError(const fs::path& target) {
    if (isFullDiskCode(errno)) throw FullDiskError("Could not atomically commit durable state.", target);
    throw HelperError("Could not atomically commit durable state.");
}

// Fills the open temporary file, renames it onto `target` and syncs the folder (each flushed as
// `flush` says); the temporary file is gone after a failure.
void publish(int descriptor, const fs::path& temporary, std::string_view bytes, const fs::path& target,
             mode_t permissions, const ReplacingRename& rename, Flush flush = Flush::toStableStorage) {
    try {
        fillAndClose(descriptor, bytes, permissions, temporary, flush);
        if (rename(temporary.c_str(), target.c_str()) != 0) throwRenameError(target);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (flush == Flush::toStableStorage) fsyncDirectory(folderOf(target));
}

}  // namespace

void atomicWriteData(std::string_view bytes, const fs::path& target, mode_t permissions) {
    atomicWriteData(bytes, target, permissions, ::rename);
}

void atomicWriteData(std::string_view bytes, const fs::path& target, mode_t permissions,
                     const ReplacingRename& rename) {
    const fs::path temporary = temporaryPathFor(target);
    publish(createTemporary(target, temporary, permissions), temporary, bytes, target, permissions, rename);
}

void atomicWriteCacheData(std::string_view bytes, const fs::path& target, mode_t permissions) {
    const fs::path temporary = temporaryPathFor(target);
    publish(createTemporary(target, temporary, permissions), temporary, bytes, target, permissions, ::rename,
            Flush::byTheSystem);
}

ReservedDurableFile::ReservedDurableFile(fs::path target, std::uintmax_t bytes, mode_t permissions)
    : target_(std::move(target)), temporary_(temporaryPathFor(target_)), permissions_(permissions) {
    descriptor_ = createTemporary(target_, temporary_, permissions);
    // Kept from the sweep of other writers while held (`reservationHeld`). A file system that keeps
    // no locks refuses it; the reservation then holds its room as well, only unguarded.
    struct flock lock = wholeFileLock(F_WRLCK);
    ::fcntl(descriptor_, F_OFD_SETLK, &lock);
    // Allocated, not only sized: a sparse file would take its blocks only when filled.
    const int allocated = ::posix_fallocate(descriptor_, 0, static_cast<off_t>(bytes));
    const bool synced = allocated == 0 && ::fsync(descriptor_) == 0;
    if (synced) return;
    discardTemporary(descriptor_, temporary_, allocated != 0 ? allocated : errno,
                     "Could not reserve room for durable state file");
}

ReservedDurableFile::ReservedDurableFile(ReservedDurableFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      permissions_(other.permissions_),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

ReservedDurableFile::~ReservedDurableFile() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    ::unlink(temporary_.c_str());
}

void ReservedDurableFile::commit(std::string_view bytes) {
    if (descriptor_ < 0) throw HelperError("Could not write durable state file.");
    struct stat attributes {};
    if (::lstat(temporary_.c_str(), &attributes) != 0) {
        ::close(std::exchange(descriptor_, -1));
        atomicWriteData(bytes, target_, permissions_);
        return;
    }
    // Cut to what it is about to hold before it is filled: the blocks that stay are reserved ones, and
    // the flush that publishes the bytes makes the cut durable with them. Filled from its start, so
    // that a commit tried again after a failure writes the same file whole.
    if (::ftruncate(descriptor_, static_cast<off_t>(bytes.size())) != 0 || ::lseek(descriptor_, 0, SEEK_SET) != 0) {
        throwPlatformError("Could not write durable state file", temporary_);
    }
    fillDurably(descriptor_, bytes, permissions_, temporary_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throwRenameError(target_);
    ::close(std::exchange(descriptor_, -1));
    fsyncDirectory(folderOf(target_));
}

int renameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool writeNewFileOnce(std::string_view bytes, const fs::path& target, mode_t permissions, const NoReplaceRename& rename) {
    sweepAbandonedTemporaries(folderOf(target));
    const fs::path temporary = temporaryPathFor(target);
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (descriptor < 0) throwPlatformError("Could not create a temporary file", temporary);
    try {
        fillAndClose(descriptor, bytes, permissions, temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    const int renamed = rename(temporary.c_str(), target.c_str());
    const int renameError = errno;
    if (renamed == 0) return true;
    ::unlink(temporary.c_str());
    if (renameError == EEXIST) return false;
    if (renameError != EINVAL && renameError != ENOSYS && renameError != ENOTSUP) {
        errno = renameError;
        throwPlatformError("Could not move the temporary file into place", target);
    }
    descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (descriptor < 0) {
        if (errno == EEXIST) return false;
        throwPlatformError("Could not create the file", target);
    }
    try {
        fillAndClose(descriptor, bytes, permissions, target);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
    return true;
}

void fsyncDirectory(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throw HelperError("Could not open state directory for durability sync.");
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!synced) throw HelperError("Could not durably sync state directory.");
}
