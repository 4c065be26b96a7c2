#pragma once
// One file the helper wrote into the media transfers folder, held open. The app trusts a path the
// helper names only as far as this: the text must name an entry directly in the folder, the folder
// is reached from the home folder without links, and the entry, opened without following a link
// and without blocking, must be a regular file (of the size the helper reported, when it did).
// From then on the file is read, renamed, moved or removed through the descriptors. Safe to read
// from a worker thread; every other member belongs to the thread that opened it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "controller/media/folder_descriptors.h"

class MediaTransferFile {
public:
    // The folder "Library/Caches/com.orrin.KivControl/MediaTransfers" under the home folder, as the
    // helper and the app share it.
    static QStringList folderComponents();
    static QString folderPath(const QString& homeFolder);

    static FolderResult<std::shared_ptr<MediaTransferFile>> open(const QString& homeFolder, const QString& path,
                                                                 std::optional<qint64> expectedBytes = std::nullopt);

    MediaTransferFile(const MediaTransferFile&) = delete;
    MediaTransferFile& operator=(const MediaTransferFile&) = delete;

    // Where the file lies now, by its folder's path as the app knows it.
    QString path() const { return folderPath_ + QLatin1Char('/') + name_; }
    const QString& name() const { return name_; }
    qint64 size() const { return size_; }

    // The whole file; nothing when it no longer holds exactly size() bytes.
    std::optional<QByteArray> readAll() const;
    // Sets the file's mode through its descriptor.
    std::optional<FolderFailure> setMode(unsigned mode) const;
    // Moves the file into the open folder under `newName`, replacing a file of that name; after
    // that the file lies there.
    std::optional<FolderFailure> moveInto(std::shared_ptr<UniqueDescriptor> folder, const QString& folderPath,
                                          const QString& newName);
    // Renames it within its folder, replacing a file of that name.
    std::optional<FolderFailure> rename(const QString& newName);
    // Unlinks the file where it lies, but only while that name still leads to this very file.
    void remove();

private:
    MediaTransferFile(std::shared_ptr<UniqueDescriptor> folder, UniqueDescriptor file, QString folderPath,
                      QString name, qint64 size);

    std::shared_ptr<UniqueDescriptor> folder_;
    UniqueDescriptor file_;
    QString folderPath_;
    QString name_;
    qint64 size_;
};
