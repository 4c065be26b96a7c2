#pragma once
// Which process of this computer holds a lock on a file, as the kernel's lock table (/proc/locks)
// lists the locks this computer's processes hold, on a local disk and on a network home alike. A
// lock of a home on NFS that no process here holds is another computer's, or was left by one that
// is gone, and its holder's process id and socket mean nothing here.

#include <QString>
#include <QtGlobal>
#include <optional>

// The file's device (its major and minor numbers) and inode, as a lock table names it.
struct LockedFile {
    quint32 major = 0;
    quint32 minor = 0;
    quint64 inode = 0;
};

// The process that holds a lock on `file` according to the table at `tablePath`: its id, or 0 when
// the table hides it (a holder in another process namespace) or cannot be read within its bound
// (the lock then counts as this computer's, as where no table could tell); none only when the
// table lists no process here holding one. Waiters listed under a lock hold nothing. The table is
// read line by line, each line and the whole within a bound.
std::optional<qint64> lockHolderOf(const QString& tablePath, const LockedFile& file);
