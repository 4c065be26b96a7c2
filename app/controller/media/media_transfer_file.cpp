/*
 * Opens one fetched file in the helper's transfer folder and holds descriptors of both the file
 * and the folder. Opening checks the path as text, then opens the last name without following a
 * link and checks what was opened. Reading and mode changes go through the file's descriptor,
 * while moving and removal go by name relative to the folder's. A move updates the held folder,
 * path and name, so later calls work at the new place.
 */
#include "controller/media/media_transfer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "kiv_shared/media_transfers_folder.h"

QStringList MediaTransferFile::folderComponents() {
    // The helper writes there by the same constant.
    return QString::fromLatin1(mediaTransfersFolder.data(), qsizetype(mediaTransfersFolder.size()))
        .split(QLatin1Char('/'));
}

QString MediaTransferFile::folderPath(const QString& homeFolder) {
    return QDir::cleanPath(homeFolder + QLatin1Char('/') + folderComponents().join(QLatin1Char('/')));
}

MediaTransferFile::MediaTransferFile(std::shared_ptr<UniqueDescriptor> folder, UniqueDescriptor file,
                                     QString folderPath, QString name, qint64 size)
    : folder_(std::move(folder)),
      file_(std::move(file)),
      folderPath_(std::move(folderPath)),
      name_(std::move(name)),
      size_(size) {}

FolderResult<std::shared_ptr<MediaTransferFile>> MediaTransferFile::open(const QString& homeFolder,
                                                                          const QString& path,
                                                                          std::optional<qint64> expectedBytes) {
    if (homeFolder.isEmpty() || !QDir::isAbsolutePath(path)) return FolderFailure::refusal();
    // The text first: "." and ".." are resolved as text, and what remains must be one name
    // directly in the folder (not the folder itself, a sibling that merely shares its prefix, or
    // anything deeper).
    const QString folder = folderPath(homeFolder);
    // For a folder F, "F/a/../b.jpg" becomes "F/b.jpg" and leaves the name "b.jpg"; "F/../b.jpg"
    // fails the prefix test, and "F/a/b.jpg" leaves "a/b.jpg", refused for its slash.
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(folder + QLatin1Char('/'))) return FolderFailure::refusal();
    const QString name = cleaned.mid(folder.size() + 1);
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return FolderFailure::refusal();

    FolderResult<UniqueDescriptor> opened = openFolderChain(homeFolder, folderComponents());
    if (auto* failure = std::get_if<FolderFailure>(&opened)) return *failure;
    auto folderDescriptor = std::make_shared<UniqueDescriptor>(std::move(std::get<UniqueDescriptor>(opened)));

    // Without blocking, so that a FIFO in the file's place cannot hold the app.
    UniqueDescriptor file(::openat(folderDescriptor->get(), QFile::encodeName(name).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return FolderFailure::fromErrno();
    struct stat facts {};
    // Asked of the open descriptor, not the path, so type and size belong to the very file that
    // will be read.
    if (::fstat(file.get(), &facts) != 0) return FolderFailure::fromErrno();
    if (!S_ISREG(facts.st_mode)) return FolderFailure::refusal();
    if (expectedBytes && facts.st_size != *expectedBytes) return FolderFailure::refusal();
    return std::shared_ptr<MediaTransferFile>(
        new MediaTransferFile(std::move(folderDescriptor), std::move(file), folder, name, qint64(facts.st_size)));
}

std::optional<QByteArray> MediaTransferFile::readAll() const { return readExactly(file_.get(), size_); }

// Works on the descriptor and so reaches the file wherever it was moved.
std::optional<FolderFailure> MediaTransferFile::setMode(unsigned mode) const {
    if (::fchmod(file_.get(), mode) != 0) return FolderFailure::fromErrno();
    return std::nullopt;
}

// An existing file of the new name is replaced. The held folder, path and name change only after
// success, so after a failure remove still looks in the old place.
std::optional<FolderFailure> MediaTransferFile::moveInto(std::shared_ptr<UniqueDescriptor> folder,
                                                         const QString& folderPath, const QString& newName) {
    if (::renameat(folder_->get(), QFile::encodeName(name_).constData(), folder->get(),
                   QFile::encodeName(newName).constData()) != 0)
        return FolderFailure::fromErrno();
    folder_ = std::move(folder);
    folderPath_ = folderPath;
    name_ = newName;
    return std::nullopt;
}

std::optional<FolderFailure> MediaTransferFile::rename(const QString& newName) {
    return moveInto(folder_, folderPath_, newName);
}

// Unlinks only if the name still leads to the held file, by device and inode; another file put
// there since then stays. After a successful removal a second call ends at fstatat, as the name is
// gone.
void MediaTransferFile::remove() {
    struct stat held {};
    struct stat named {};
    const QByteArray encoded = QFile::encodeName(name_);
    if (::fstat(file_.get(), &held) != 0 ||
        ::fstatat(folder_->get(), encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // A failed removal is left to the helper's pruning of its folder.
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) ::unlinkat(folder_->get(), encoded.constData(), 0);
}
