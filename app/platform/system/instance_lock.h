#pragma once
// The lock files that hold a home for one running Kiv Control, and the folders they and the
// sockets may lie in. This build's lock lies in the home's own folder (".cache/kiv-control" in the
// home) under this computer's name: every session, screen and build on one computer meets at the
// same file, and a home that several computers share over NFS holds one lock for each of them.
// An flock on a file opened for writing holds on a network or FUSE home too. Earlier builds kept
// the lock, with their socket beside it, in the user's runtime folders or in the home's folder
// under the home's name alone; this build holds those places too, so that an earlier build's start
// finds it running, and finds an earlier build's copy that holds one. Who holds a lock that is
// taken is told here from the kernel's lock table (`held_locks.h`); what a start does about it,
// the sockets and what the user is told are the claim's (`app_instance.h`).

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/system/held_locks.h"

struct InstancePlaces {
    // The home's own folder, where this build's lock lies under this computer's name.
    QString homeLockFolder;
    // This computer's name (`thisComputersName`).
    QString host;
    // Where the running copy may listen, best first: the runtime folders this user alone may
    // enter, then the home's own folder (a home's file system need not hold a socket).
    QStringList socketFolders;
    // Where earlier builds locked the home and listened beside the lock: the home's own folder,
    // XDG_RUNTIME_DIR, /run/user/<uid>, the folder Qt takes without a runtime folder
    // (/tmp/runtime-<user>), and any other folder where a socket of the home's name listens (a
    // copy started with a runtime folder of its own).
    QStringList earlierLockFolders;
    // The kernel's table of the locks this computer's processes hold (`held_locks.h`).
    LockTable lockTable = thisComputersLockTable();
};

// The places for `homeFolder` under `environment` on the computer named `host`; the home's own
// folder and Qt's runtime folder are made here (0700) where missing, and the home's folder left
// open to others is closed, as it is the user's own.
InstancePlaces instancePlaces(const QProcessEnvironment& environment, const QString& homeFolder, const QString& host);

// The host name of this computer.
QString thisComputersName();
// `host` as a file name and a lock's record carry it: letters, digits, '-', '_' and '.', every
// other character '_', at most 64 of them; "unnamed" for none.
QString hostFileLabel(const QString& host);

// Why `folder` cannot hold a lock or a socket: missing, a link, another user's or open to others.
std::optional<QString> folderDistrust(const QString& folder);

// "kiv-control-<digest of the home's real path>": one name per home in a shared folder.
QString instanceName(const QString& homeFolder);

// Where the lock and the socket of `homeFolder` lie in `folder`: one name per home, as earlier
// builds named them, and with the computer's name, for a folder computers may share.
QString instanceLockPath(const QString& folder, const QString& homeFolder);
QString instanceSocketPath(const QString& folder, const QString& homeFolder);
QString instanceLockPath(const QString& folder, const QString& homeFolder, const QString& host);
QString instanceSocketPath(const QString& folder, const QString& homeFolder, const QString& host);

// An open lock file and what its holder wrote in it.
class InstanceLock {
public:
    enum class State { taken, held, unusable };

    // Opens `path` for writing (created 0600; a link is refused) and tries its exclusive lock
    // without waiting.
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // For `unusable`: what failed and why.
    const QString& problem() const { return problem_; }

    // What the holder wrote: its process id (0 when none), the socket it listens on (empty when
    // it named none, as earlier builds, which listen beside the lock) and the computer it runs on
    // (empty where it named none, as earlier builds).
    struct Holder {
        qint64 pid = 0;
        QString socketPath;
        QString host;
    };
    Holder holder() const;
    // Who of this computer holds the lock, as `table` tells (`lockHolderOf`); a file the table
    // cannot be asked about counts as held by a process here, as where no table could tell.
    LockHolder heldBy(const LockTable& table) const;
    // Writes this process, its socket and its computer for a later start to read; the lock holds
    // without it.
    void nameHolder(const QString& socketPath, const QString& host) const;

    // Hands the open, locked file over to the caller, who closes it.
    int release();

private:
    int descriptor_ = -1;
    State state_ = State::unusable;
    QString problem_;
};
