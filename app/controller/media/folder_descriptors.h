#pragma once
// Files reached through open descriptors rather than paths: a folder under the home folder is
// opened one component at a time without following links, and whatever is read, moved or removed
// afterwards goes through the descriptors, so that a link or a swap of names placed by someone
// else on the way cannot lead the app to another file.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>

// Owns one file descriptor and closes it; movable, not copyable.
class UniqueDescriptor {
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept;
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    ~UniqueDescriptor();

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// Why a file or folder could not be used: a link, something other than a folder where one is
// wanted, or a file of the wrong kind or size is `refused` (the caller names it in its own words);
// any other failure of the system call, a missing file or folder among them, carries the system's
// sentence.
struct FolderFailure {
    bool refused = false;
    QString description;

    static FolderFailure refusal() { return {true, QString()}; }
    // The system's sentence for the current errno, with a link or a non-folder on the way counted
    // as a refusal.
    static FolderFailure fromErrno();
};

template <typename T>
using FolderResult = std::variant<T, FolderFailure>;

// Opens `components` in turn below `base` (opened normally: the home folder itself may be a link),
// each a real folder and never a link. With `createMode`, a missing component is made with that
// mode.
FolderResult<UniqueDescriptor> openFolderChain(const QString& base, const QStringList& components,
                                               std::optional<unsigned> createMode = std::nullopt);
// Opens the folder `name` inside `parent` the same way.
FolderResult<UniqueDescriptor> openFolderIn(int parent, const QString& name,
                                            std::optional<unsigned> createMode = std::nullopt);

// Removes the entry `name` of the folder, a folder with everything in it; links are removed, never
// followed. Nothing on success, else the first failure.
std::optional<FolderFailure> removeEntryTree(int folder, const QString& name);

// The whole content of an open regular file, read from its start; nothing when fewer or more than
// `bytes` bytes could be read.
std::optional<QByteArray> readExactly(int file, qint64 bytes);
