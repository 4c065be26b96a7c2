#pragma once
// Which process of this computer holds a lock on a file, as the kernel's lock table (/proc/locks)
// lists the locks this computer's processes hold, on a local disk and on a network home alike. A
// lock of a home on NFS that no process here holds is another computer's, or was left by one that
// is gone, and its holder's process id and socket mean nothing here.
//
// The table names a file by its file system's own device and its inode, which is not always the
// device stat reports: a btrfs subvolume's files report a device of their own. So an open file is
// named as the table names it from the mount it was opened on (/proc/self/fdinfo gives the mount,
// /proc/self/mountinfo that mount's device, both as the kernel keeps them, as the table does).
// The table leaves out a lock held by a process this process's pid namespace cannot see (in a
// container, the host's), so only a table read in the computer's first namespace lists them all.

#include <QString>
#include <QtGlobal>
#include <optional>

// A file as the lock table names it: its file system's device numbers and its inode.
struct LockedFile {
    quint32 major = 0;
    quint32 minor = 0;
    quint64 inode = 0;
};

// The file open at `descriptor` as the table names it; none when /proc cannot say. A process
// whose root does not reach the mount (in a chroot, the mount of the folder it was made in) finds
// no line of it in `mountTable`: there the device stat reports stands in.
std::optional<LockedFile> lockedFileOf(int descriptor,
                                       const QString& mountTable = QStringLiteral("/proc/self/mountinfo"));

// The kernel's lock table to read, and whether it lists every process of this computer.
struct LockTable {
    QString path = QStringLiteral("/proc/locks");
    bool listsEveryProcess = true;
};
// This computer's table as this process reads it: in a pid namespace of its own (a container's),
// it lists no lock held outside.
LockTable thisComputersLockTable();

// Who of this computer holds a lock, as far as the table tells.
struct LockHolder {
    enum class Kind {
        // A process of this computer: `pid`, or 0 where it is not to be named (one that holds it
        // by an open file description, a table that cannot be read or a file it cannot name).
        process,
        // None the table lists, where it does not list them all: a process outside this one's
        // pid namespace may hold it, or another computer.
        unseen,
        // No process of this computer: the table lists them all and none holds it.
        none,
    };
    Kind kind = Kind::process;
    qint64 pid = 0;
};

// The holder of a lock on `file` according to `table`. Waiters listed under a lock hold nothing.
// The table is read line by line, each line and the whole within a bound.
LockHolder lockHolderOf(const LockTable& table, const LockedFile& file);
