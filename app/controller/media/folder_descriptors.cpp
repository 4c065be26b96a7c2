/*
 * Opens folders step by step through descriptors, removes whole trees and reads files of a known
 * size. openFolderChain passes each open folder to openFolderIn as the parent of the next, and
 * UniqueDescriptor closes the ones left behind. System call failures go through
 * FolderFailure::fromErrno, which must run before another call changes errno.
 */
#include "controller/media/folder_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

UniqueDescriptor& UniqueDescriptor::operator=(UniqueDescriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

UniqueDescriptor::~UniqueDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

FolderFailure FolderFailure::fromErrno() {
    // Copied first, since later calls may overwrite errno.
    const int code = errno;
    // O_NOFOLLOW on a link gives ELOOP; O_DIRECTORY on anything but a folder gives ENOTDIR.
    if (code == ELOOP || code == ENOTDIR) return refusal();
    return {false, QString::fromLocal8Bit(std::strerror(code))};
}

namespace {

constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

FolderResult<UniqueDescriptor> openFolderIn(int parent, const QString& folderName, std::optional<unsigned> createMode) {
    const QByteArray name = QFile::encodeName(folderName);
    // O_NOFOLLOW guards only the last component of a path, so a name with a slash could pass
    // through a link further up, and ".." would leave the parent. Only a single plain name is let
    // through.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) return FolderFailure::refusal();
    UniqueDescriptor child(::openat(parent, name.constData(), folderOpenFlags));
    if (!child.isOpen() && errno == ENOENT && createMode) {
        // EEXIST is accepted because another process may have made the folder since the first
        // open; the second open, with the same flags, still decides whether it is a real folder.
        if (::mkdirat(parent, name.constData(), *createMode) != 0 && errno != EEXIST) return FolderFailure::fromErrno();
        child = UniqueDescriptor(::openat(parent, name.constData(), folderOpenFlags));
    }
    if (!child.isOpen()) return FolderFailure::fromErrno();
    return child;
}

FolderResult<UniqueDescriptor> openFolderChain(const QString& base, const QStringList& components,
                                               std::optional<unsigned> createMode) {
    UniqueDescriptor current(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) return FolderFailure::fromErrno();
    for (const QString& component : components) {
        FolderResult<UniqueDescriptor> next = openFolderIn(current.get(), component, createMode);
        if (auto* failure = std::get_if<FolderFailure>(&next)) return *failure;
        // The assignment closes the parent, which is no longer needed once its child is open.
        current = std::move(std::get<UniqueDescriptor>(next));
    }
    return current;
}

std::optional<FolderFailure> removeEntryTree(int folder, const QString& name) {
    const QByteArray encoded = QFile::encodeName(name);
    struct stat facts {};
    if (::fstatat(folder, encoded.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0) return FolderFailure::fromErrno();
    // The facts are those of the entry itself, so a link to a folder counts as a non-folder and
    // only the link is unlinked.
    if (!S_ISDIR(facts.st_mode)) {
        if (::unlinkat(folder, encoded.constData(), 0) != 0) return FolderFailure::fromErrno();
        return std::nullopt;
    }
    // Opened without following links, so an entry that has become a link since the check above
    // ends in a refusal.
    const int inner = ::openat(folder, encoded.constData(), folderOpenFlags);
    if (inner < 0) return FolderFailure::fromErrno();
    // The stream owns `inner` from here on.
    DIR* listing = ::fdopendir(inner);
    if (!listing) {
        ::close(inner);
        return FolderFailure::fromErrno();
    }
    // All names are gathered before anything is removed, because deleting entries while readdir
    // walks the folder can disturb the listing.
    QStringList names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..") names.append(QFile::decodeName(entryName));
    }
    std::optional<FolderFailure> failure;
    // A failure does not stop the loop: the other entries are still removed, the first failure is
    // kept, and the folder itself then stays.
    for (const QString& entryName : names)
        if (std::optional<FolderFailure> inside = removeEntryTree(::dirfd(listing), entryName); inside && !failure)
            failure = inside;
    ::closedir(listing);
    if (failure) return failure;
    if (::unlinkat(folder, encoded.constData(), AT_REMOVEDIR) != 0) return FolderFailure::fromErrno();
    return std::nullopt;
}

std::optional<QByteArray> readExactly(int file, qint64 bytes) {
    if (bytes < 0) return std::nullopt;
    QByteArray content;
    // One byte more than expected shows a file longer than it should be.
    content.resize(bytes + 1);
    qint64 total = 0;
    while (total < content.size()) {
        // pread takes its own offset, so the descriptor's position neither matters nor moves.
        const ssize_t got = ::pread(file, content.data() + total, size_t(content.size() - total), off_t(total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        total += got;
    }
    // For 10 expected bytes the buffer holds 11: a file of 10 gives 10 and passes, one of 4 gives
    // 4, and one of 12 gives 11, so both of these are turned down.
    if (total != bytes) return std::nullopt;
    content.resize(bytes);
    return content;
}
