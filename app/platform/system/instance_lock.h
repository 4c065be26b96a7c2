#pragma once
// The lock file that holds a home for one running Kiv Control, and the folders it and the socket
// beside it may lie in. The home's own folder (".cache/kiv-control" in the home) comes first: it
// is the same file whatever session, screen or build starts the application, and an flock on a
// file opened for writing holds on a network or FUSE home too. The user's runtime folders, where
// earlier builds kept the lock, are read so that a copy of one of them still running is found,
// and a copy listens there, since a home's file system need not hold a socket.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

struct InstancePlaces {
    // Where the home's lock may lie, best first: the home's own folder, then, where the home has
    // no room for it, the runtime folders.
    QStringList lockFolders;
    // Where the running copy may listen, best first: the runtime folders this user alone may
    // enter, then the home's own folder.
    QStringList socketFolders;
    // Where earlier builds locked the home: XDG_RUNTIME_DIR, /run/user/<uid> and the folder Qt
    // takes without a runtime folder (/tmp/runtime-<user>).
    QStringList earlierLockFolders;
};

// The places for `homeFolder` under `environment`; the home's own folder is made here (0700),
// and one left open to others is closed, as it is the user's own.
InstancePlaces instancePlaces(const QProcessEnvironment& environment, const QString& homeFolder);

// Why `folder` cannot hold a lock or a socket: missing, a link, another user's or open to others.
std::optional<QString> folderDistrust(const QString& folder);

// "kiv-control-<digest of the home's real path>": one name per home in a shared folder.
QString instanceName(const QString& homeFolder);

// An open lock file and what its holder wrote in it.
class InstanceLock {
public:
    enum class State { taken, held, unusable };

    // Opens `path` for writing (created 0600 unless `create` is false; a link is refused) and
    // tries its exclusive lock without waiting.
    InstanceLock(const QString& path, bool create);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // For `unusable`: what failed; empty where the file is simply not there (`create` false).
    const QString& problem() const { return problem_; }

    // What the holder wrote: its process id (0 when none) and the socket it listens on (empty when
    // it named none, as earlier builds, which listen beside the lock).
    struct Holder {
        qint64 pid = 0;
        QString socketPath;
    };
    Holder holder() const;
    // Writes this process and its socket for a later start to read; the lock holds without it.
    void nameHolder(const QString& socketPath) const;

    // Hands the open, locked file over to the caller, who closes it.
    int release();

private:
    int descriptor_ = -1;
    State state_ = State::unusable;
    QString problem_;
};
