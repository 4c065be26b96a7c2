#pragma once
// The private folder of image hand-offs, "Library/Caches/com.orrin.KivControl/Handoffs" under the
// home folder, held open. The folder and the one above it are real folders, never links, and kept
// at mode 0700; bundles inside are staged under one name and renamed into place, and those older
// than a cutoff are removed by their own modification time, read without following links.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

#include "controller/media/folder_descriptors.h"

class HandoffFolders {
public:
    static constexpr unsigned privateFolderMode = 0700;
    static constexpr unsigned privateFileMode = 0600;

    // Opens the root, making it and any missing folder above it; the root and its parent are set
    // to 0700 each time, so that a wider mode is tightened.
    static FolderResult<HandoffFolders> openRoot(const QString& homeFolder);
    static QString rootPath(const QString& homeFolder);

    const QString& path() const { return path_; }
    const std::shared_ptr<UniqueDescriptor>& descriptor() const { return root_; }

    // Removes every folder directly in the root (a bundle or a leftover staging folder, links and
    // files left alone) whose modification time is earlier than `cutoff`. Reading an entry's facts
    // fails the pruning there; a removal that fails is passed over.
    std::optional<FolderFailure> prune(const QDateTime& cutoff) const;

    // Makes the folder `name` in the root with mode 0700 and opens it.
    FolderResult<std::shared_ptr<UniqueDescriptor>> makeFolder(const QString& name) const;
    std::optional<FolderFailure> renameEntry(const QString& from, const QString& to) const;
    std::optional<FolderFailure> removeEntry(const QString& name) const;

    // Writes `content` as the file `name` of the open folder: written aside under a hidden name,
    // given `mode`, then renamed into place, so the file is whole or absent.
    static std::optional<FolderFailure> writeFileAtomically(int folder, const QString& name, const QByteArray& content,
                                                           unsigned mode);

private:
    HandoffFolders(std::shared_ptr<UniqueDescriptor> root, QString path) : root_(std::move(root)), path_(std::move(path)) {}

    std::shared_ptr<UniqueDescriptor> root_;
    QString path_;
};
