/*
 * Carries out the store's file operations with POSIX calls and Qt, turning failures into
 * PetFileError. Copies and moves first check that the target is free, while replaceItem and
 * writeAtomically rename over it. The free functions at the end build on the class: removeQuietly
 * swallows its errors for cleanup, and readJSONObjectFile reduces unreadable or malformed input to
 * no value.
 */
#include "pet_sprites/pet_file_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "models/storage/bounded_file.h"
#include "platform/system/system_log.h"

namespace {

// Reads errno, so it must run before any other call that could change it.
QString systemError(const QString& action, const QString& path) {
    return QStringLiteral("Could not %1 “%2”: %3.").arg(action, QFileInfo(path).fileName(),
                                                           QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

PetFileManager& PetFileManager::shared() {
    // Made without a log, so folders that removeQuietly leaves in place go unreported through this
    // instance.
    static PetFileManager manager;
    return manager;
}

bool PetFileManager::exists(const QString& path) const {
    struct stat facts {};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0;
}

// Uses stat, which follows links, so a link to a folder counts as a folder. isRegularFile uses
// lstat and rejects every link.
bool PetFileManager::isDirectory(const QString& path) const {
    struct stat facts {};
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

bool PetFileManager::isRegularFile(const QString& path) const {
    struct stat facts {};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISREG(facts.st_mode);
}

qint64 PetFileManager::fileSize(const QString& path) const {
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0) {
        throw PetFileError(systemError(QStringLiteral("read the attributes of"), path));
    }
    return static_cast<qint64>(facts.st_size);
}

void PetFileManager::createDirectories(const QString& path) {
    if (isDirectory(path)) {
        return;
    }
    // Creates missing parents too, then checks that a folder really is at the path.
    if (!QDir().mkpath(path) || !isDirectory(path)) {
        throw PetFileError(QStringLiteral("Could not create the folder “%1”.").arg(QFileInfo(path).fileName()));
    }
}

void PetFileManager::copyItem(const QString& from, const QString& to) {
    if (exists(to)) {
        throw PetFileError(QStringLiteral("“%1” already exists.").arg(QFileInfo(to).fileName()));
    }
    if (!isRegularFile(from)) {
        throw PetFileError(QStringLiteral("“%1” is not a file.").arg(QFileInfo(from).fileName()));
    }
    if (!QFile::copy(from, to)) {
        throw PetFileError(QStringLiteral("Could not copy “%1”.").arg(QFileInfo(from).fileName()));
    }
}

void PetFileManager::moveItem(const QString& from, const QString& to) {
    // The check is needed because rename silently replaces an existing file.
    if (exists(to)) {
        throw PetFileError(QStringLiteral("“%1” already exists.").arg(QFileInfo(to).fileName()));
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        throw PetFileError(systemError(QStringLiteral("move"), from));
    }
}

void PetFileManager::replaceItem(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        throw PetFileError(systemError(QStringLiteral("move"), from));
    }
}

void PetFileManager::removeItem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat facts {};
    // Looks at the entry itself, so a link to a folder is unlinked like a file and its target
    // stays.
    if (::lstat(name.constData(), &facts) != 0) {
        throw PetFileError(systemError(QStringLiteral("remove"), path));
    }
    // Every name the store removes is one of its files; a folder in such a place is someone
    // else's, and removing it recursively could take anything with it.
    if (S_ISDIR(facts.st_mode)) {
        throw PetFolderLeftInPlace(
            QStringLiteral("“%1” is a folder, not a file; it was left in place.").arg(QFileInfo(path).fileName()));
    }
    if (::unlink(name.constData()) != 0) {
        throw PetFileError(systemError(QStringLiteral("remove"), path));
    }
}

QStringList PetFileManager::contentsOfDirectory(const QString& path) const {
    QDir folder(path);
    if (!isDirectory(path) || !folder.isReadable()) {
        throw PetFileError(QStringLiteral("Could not read the folder “%1”.").arg(QFileInfo(path).fileName()));
    }
    // The System flag adds entries such as sockets and broken links, so callers have to filter by
    // type.
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void PetFileManager::writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    // For `state.json` this gives `.state.json.<uuid>.tmp` beside the target, which keeps the
    // rename on one file system.
    const QString temporary = target.dir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // O_EXCL makes the open fail if the name is already taken, instead of writing into that file.
    const int descriptor = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        throw PetFileError(systemError(QStringLiteral("write"), path));
    }
    qint64 written = 0;
    // One write may take only part of the data: if 4 of 10 bytes go out, the next pass offers the
    // remaining 6. An interrupted call is repeated, and empty input skips the loop and yields an
    // empty file.
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, or the loop could repeat without progress.
        if (step <= 0) {
            // Built before close and unlink, which may overwrite errno.
            const QString message = systemError(QStringLiteral("write"), path);
            ::close(descriptor);
            ::unlink(temporaryName.constData());
            throw PetFileError(message);
        }
        written += step;
    }
    // If close reports an error the rename is not attempted, so the old file stays as it was.
    if (::close(descriptor) != 0 || std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString message = systemError(QStringLiteral("write"), path);
        ::unlink(temporaryName.constData());
        throw PetFileError(message);
    }
}

std::optional<QByteArray> PetFileManager::readFile(const QString& path, qint64 maxBytes) const {
    return readBoundedRegularFile(path, maxBytes, FinalLink::refused);
}

std::optional<QByteArray> PetFileManager::readFileStart(const QString& path, qint64 bytes) const {
    return readRegularFileStart(path, bytes, FinalLink::refused);
}

QString petFilePath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

void removeQuietly(PetFileManager& files, const QString& path) {
    // PetFolderLeftInPlace derives from PetFileError, so its handler has to come first or the
    // folder would never be logged.
    try {
        files.removeItem(path);
    } catch (const PetFolderLeftInPlace&) {
        if (SystemLog* log = files.log()) {
            log->write(QStringLiteral("pet art cleanup left a folder in place"), path);
        }
    } catch (const PetFileError&) {
    }
}

std::optional<QJsonObject> readJSONObjectFile(const PetFileManager& files, const QString& path, qint64 maxBytes) {
    const auto bytes = files.readFile(path, maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // An empty file fails to parse, while `[1, 2]` parses but is an array; both give nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}
