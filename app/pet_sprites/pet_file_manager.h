#pragma once
// The file operations of the pet art store behind one small class, so that tests can fail a chosen
// copy, move or write (they run as root, where permissions cannot). The base class is the real
// file system; every operation that can fail throws PetFileError with a sentence for the user.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class SystemLog;

class PetFileError : public std::exception {
public:
    explicit PetFileError(QString description) : description_(std::move(description)), utf8_(description_.toUtf8()) {}
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString description_;
    QByteArray utf8_;
};

// A removal refused because a folder is at the path: the store removes files only.
class PetFolderLeftInPlace : public PetFileError {
public:
    using PetFileError::PetFileError;
};

class PetFileManager {
public:
    PetFileManager() = default;
    // `log` hears of the folders a quiet delete leaves in place.
    explicit PetFileManager(SystemLog& log) : log_(&log) {}
    virtual ~PetFileManager() = default;

    // The process-wide instance on the real file system.
    static PetFileManager& shared();

    // Whether any entry (a dangling link included) is at the path.
    virtual bool exists(const QString& path) const;
    virtual bool isDirectory(const QString& path) const;
    // A regular file, not reached through a symbolic link.
    virtual bool isRegularFile(const QString& path) const;
    // The entry's size in bytes; throws when its attributes cannot be read.
    virtual qint64 fileSize(const QString& path) const;
    virtual void createDirectories(const QString& path);
    // Copies a regular file; throws when anything is already at `to`.
    virtual void copyItem(const QString& from, const QString& to);
    virtual void moveItem(const QString& from, const QString& to);
    // Renames `from` over `to`, replacing whatever file is there in one step.
    virtual void replaceItem(const QString& from, const QString& to);
    // Removes a file or a link; refuses a folder with PetFolderLeftInPlace.
    virtual void removeItem(const QString& path);
    // The names of the folder's direct entries, hidden ones included, sorted by name.
    virtual QStringList contentsOfDirectory(const QString& path) const;
    // Writes the bytes whole under a temporary name in the same folder and renames it into place,
    // so the old file stays until the new one is complete.
    virtual void writeAtomically(const QString& path, const QByteArray& bytes);
    // A regular file's bytes when it is at most `maxBytes` long; nothing otherwise.
    virtual std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const;
    // A regular file's first `bytes` bytes, or all of it when it is shorter; nothing when it is no
    // regular file.
    virtual std::optional<QByteArray> readFileStart(const QString& path, qint64 bytes) const;

    // Where a quiet delete reports a folder it left; none for a manager made without a log.
    SystemLog* log() const { return log_; }

private:
    SystemLog* log_ = nullptr;
};

// State maps and meta files are small; anything larger is not the pet's.
inline constexpr qint64 kMaxPetStateFileBytes = 1024 * 1024;

// `name` inside `folder`.
QString petFilePath(const QString& folder, const QString& name);

// Removes the entry when it can: the callers are tidying up, and a file that stays is harmless. A
// folder at the path is not the store's to remove; it stays, and the manager's log names it.
void removeQuietly(PetFileManager& files, const QString& path);

// The top-level object of a JSON file of at most `maxBytes`; nothing when the file is missing,
// too large, not a regular file, or not a JSON object.
std::optional<QJsonObject> readJSONObjectFile(const PetFileManager& files, const QString& path, qint64 maxBytes);
