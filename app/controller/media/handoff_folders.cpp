/*
 * Keeps a private root folder open and does all work on hand-offs relative to its descriptor.
 * openRoot must succeed first, as it is the way to get an object; makeFolder, renameEntry,
 * removeEntry and prune then act on names directly inside that root. writeFileAtomically needs no
 * root, only the descriptor of an open folder, such as the one makeFolder returns. Failures come
 * back as FolderFailure values.
 */
#include "controller/media/handoff_folders.h"
#include "controller/media/media_transfer_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>
#include <cerrno>

namespace {

// The hand-offs lie beside the media transfers, in the same cache folder.
const QStringList& handoffBaseComponents() {
    // Drops the last component of the transfer folder, which leaves the folder that holds both.
    static const QStringList components = MediaTransferFile::folderComponents().mid(
        0, MediaTransferFile::folderComponents().size() - 1);
    return components;
}

const QString& handoffRootName() {
    static const QString name = QStringLiteral("Handoffs");
    return name;
}

// Needed even after a folder was just made: the mode given to mkdirat is narrowed by the umask,
// and a folder that already existed keeps whatever mode it had.
std::optional<FolderFailure> tightenFolder(int folder) {
    if (::fchmod(folder, HandoffFolders::privateFolderMode) != 0) return FolderFailure::fromErrno();
    return std::nullopt;
}

// Whole milliseconds, to compare with QDateTime; the rest is cut off, so 12 s and 345,678,901 ns
// give 12345.
qint64 handoffModifiedMilliseconds(const struct stat& facts) {
    return qint64(facts.st_mtim.tv_sec) * 1000 + qint64(facts.st_mtim.tv_nsec / 1'000'000);
}

}  // namespace

QString HandoffFolders::rootPath(const QString& homeFolder) {
    return QDir::cleanPath(homeFolder + QLatin1Char('/') + handoffBaseComponents().join(QLatin1Char('/')) +
                           QLatin1Char('/') + handoffRootName());
}

FolderResult<HandoffFolders> HandoffFolders::openRoot(const QString& homeFolder) {
    if (homeFolder.isEmpty()) return FolderFailure::refusal();
    FolderResult<UniqueDescriptor> base = openFolderChain(homeFolder, handoffBaseComponents(), privateFolderMode);
    if (auto* failure = std::get_if<FolderFailure>(&base)) return *failure;
    const UniqueDescriptor& baseFolder = std::get<UniqueDescriptor>(base);
    if (std::optional<FolderFailure> failure = tightenFolder(baseFolder.get())) return *failure;
    FolderResult<UniqueDescriptor> root = openFolderIn(baseFolder.get(), handoffRootName(), privateFolderMode);
    if (auto* failure = std::get_if<FolderFailure>(&root)) return *failure;
    // Shared, so copies of the object use one descriptor, which closes when its last holder goes.
    auto rootFolder = std::make_shared<UniqueDescriptor>(std::move(std::get<UniqueDescriptor>(root)));
    if (std::optional<FolderFailure> failure = tightenFolder(rootFolder->get())) return *failure;
    return HandoffFolders(std::move(rootFolder), rootPath(homeFolder));
}

std::optional<FolderFailure> HandoffFolders::prune(const QDateTime& cutoff) const {
    // closedir also closes the descriptor under the stream, so the stream gets a duplicate and the
    // root stays open for later calls.
    const int listed = ::dup(root_->get());
    if (listed < 0) return FolderFailure::fromErrno();
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return FolderFailure::fromErrno();
    }
    // The stream reads from a duplicate that shares the root's position: start from the top.
    ::rewinddir(listing);
    // The listing is read to its end before any removal, so that deleting does not disturb it.
    QStringList names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.append(QFile::decodeName(name));
    }
    ::closedir(listing);
    const qint64 cutoffMilliseconds = cutoff.toMSecsSinceEpoch();
    for (const QString& name : names) {
        struct stat facts {};
        // This also ends the pruning when an entry has vanished since the listing; folders removed
        // before that stay removed.
        if (::fstatat(root_->get(), QFile::encodeName(name).constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
            return FolderFailure::fromErrno();
        if (!S_ISDIR(facts.st_mode)) continue;
        // A folder changed exactly at the cutoff stays. Its time moves when entries directly
        // inside it are added, removed or renamed, not when a file's content is rewritten.
        if (handoffModifiedMilliseconds(facts) < cutoffMilliseconds) removeEntryTree(root_->get(), name);
    }
    return std::nullopt;
}

FolderResult<std::shared_ptr<UniqueDescriptor>> HandoffFolders::makeFolder(const QString& name) const {
    // An existing entry of this name makes mkdirat fail, so a folder returned from here was newly
    // made by this call.
    if (::mkdirat(root_->get(), QFile::encodeName(name).constData(), privateFolderMode) != 0)
        return FolderFailure::fromErrno();
    FolderResult<UniqueDescriptor> opened = openFolderIn(root_->get(), name);
    if (auto* failure = std::get_if<FolderFailure>(&opened)) return *failure;
    auto folder = std::make_shared<UniqueDescriptor>(std::move(std::get<UniqueDescriptor>(opened)));
    // If opening or this step fails, the new folder is left in the root, where removeEntry or a
    // later prune can take it away.
    if (std::optional<FolderFailure> failure = tightenFolder(folder->get())) return *failure;
    return folder;
}

// Both names lie in the same root, so the entry appears under its new name in one step. A folder
// can replace an empty folder, but not one with content.
std::optional<FolderFailure> HandoffFolders::renameEntry(const QString& from, const QString& to) const {
    if (::renameat(root_->get(), QFile::encodeName(from).constData(), root_->get(), QFile::encodeName(to).constData()) !=
        0)
        return FolderFailure::fromErrno();
    return std::nullopt;
}

std::optional<FolderFailure> HandoffFolders::removeEntry(const QString& name) const {
    return removeEntryTree(root_->get(), name);
}

std::optional<FolderFailure> HandoffFolders::writeFileAtomically(int folder, const QString& name,
                                                                 const QByteArray& content, unsigned mode) {
    // The file "a.png" is first written as ".a.png." followed by 32 hex digits. It lies in the
    // target folder because a rename cannot cross file systems, and O_EXCL rejects a name already
    // taken.
    const QByteArray aside =
        QFile::encodeName(QLatin1Char('.') + name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128));
    UniqueDescriptor file(
        ::openat(folder, aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.isOpen()) return FolderFailure::fromErrno();
    std::optional<FolderFailure> failure;
    qint64 written = 0;
    while (!failure && written < content.size()) {
        // write may take only part of the content, so the loop goes on from the count written so
        // far, and an interrupted call is repeated.
        const ssize_t wrote = ::write(file.get(), content.constData() + written, size_t(content.size() - written));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) failure = FolderFailure::fromErrno();
        else written += wrote;
    }
    if (!failure && ::fchmod(file.get(), mode) != 0) failure = FolderFailure::fromErrno();
    // The content is flushed before the rename, so that the final name does not come to stand for
    // data still unwritten.
    if (!failure && ::fsync(file.get()) != 0) failure = FolderFailure::fromErrno();
    // Replaces an existing file of this name in one step; a reader opening it gets either the old
    // content or the new.
    if (!failure && ::renameat(folder, aside.constData(), folder, QFile::encodeName(name).constData()) != 0)
        failure = FolderFailure::fromErrno();
    // After a failure the file written aside is removed and the target name is left as it was.
    if (failure) ::unlinkat(folder, aside.constData(), 0);
    return failure;
}
