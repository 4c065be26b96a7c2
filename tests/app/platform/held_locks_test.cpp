// The lock table's reader: the holder of a file's lock is read from its own line, a waiter's line
// holds nothing, another file's or device's lock is not this file's, a holder the table cannot
// name is a process of this computer's all the same, and a lock the table leaves out is no process
// of this computer's only where the table lists them all. A lock this process takes is found in
// the kernel's own table, the file named as the table names it.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/system/held_locks.h"

namespace {

using Kind = LockHolder::Kind;

TEST(HeldLocks, TheHolderIsReadFromItsOwnLineOfTheTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const LockedFile file{0xfe, 0x01, 10952719};
    struct Case {
        const char* name;
        QByteArray table;
        // What a table that lists every process of this computer tells, and one that does not.
        Kind everyProcess;
        Kind someProcesses;
        qint64 pid;
    };
    const Case cases[] = {
        {"its lock",
         "1: POSIX  ADVISORY  WRITE 300 08:01:77 0 EOF\n2: FLOCK  ADVISORY  WRITE 4242 fe:01:10952719 0 EOF\n",
         Kind::process, Kind::process, 4242},
        {"a waiter only", "1: -> FLOCK  ADVISORY  WRITE 4242 fe:01:10952719 0 EOF\n", Kind::none, Kind::unseen, 0},
        {"another device", "1: FLOCK  ADVISORY  WRITE 4242 fe:02:10952719 0 EOF\n", Kind::none, Kind::unseen, 0},
        {"another file", "1: FLOCK  ADVISORY  WRITE 4242 fe:01:1095271 0 EOF\n", Kind::none, Kind::unseen, 0},
        {"an open file description's", "1: OFDLCK ADVISORY  WRITE -1 fe:01:10952719 0 EOF\n", Kind::process,
         Kind::process, 0},
        {"a line of no shape", QByteArray(5000, 'x') + " 4242 fe:01:10952719 0 EOF\n", Kind::none, Kind::unseen, 0},
        {"an empty table", "", Kind::none, Kind::unseen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile table(folder.filePath(QStringLiteral("locks")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(c.table);
        table.close();
        for (const bool listsEveryProcess : {true, false}) {
            const LockHolder holder = lockHolderOf({table.fileName(), listsEveryProcess}, file);
            EXPECT_EQ(holder.kind, listsEveryProcess ? c.everyProcess : c.someProcesses) << listsEveryProcess;
            EXPECT_EQ(holder.pid, c.pid);
        }
    }
    const LockHolder unread = lockHolderOf({folder.filePath(QStringLiteral("missing")), true}, file);
    EXPECT_EQ(unread.kind, Kind::process) << "a table that cannot be read tells nothing";
    EXPECT_EQ(unread.pid, 0);
}

// Read in a chroot, the mount table leaves out the mount of the folder the chroot was made in,
// which holds its /tmp: there the lock is named by the device stat reports.
TEST(HeldLocks, ALockThisProcessTakesIsFoundInTheKernelsTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString noMounts = folder.filePath(QStringLiteral("mountinfo-of-a-chroot"));
    ASSERT_TRUE(QFile(noMounts).open(QIODevice::WriteOnly));
    for (const QString& mountTable : {QStringLiteral("/proc/self/mountinfo"), noMounts}) {
        SCOPED_TRACE(mountTable.toStdString());
        const int lock = ::open(QFile::encodeName(folder.filePath(QStringLiteral("held.lock"))).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        const std::optional<LockedFile> held = lockedFileOf(lock, mountTable);
        ASSERT_TRUE(held);
        const LockTable table = thisComputersLockTable();
        EXPECT_EQ(lockHolderOf(table, *held).kind, table.listsEveryProcess ? Kind::none : Kind::unseen);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        const LockHolder holder = lockHolderOf(table, *held);
        EXPECT_EQ(holder.kind, Kind::process);
        EXPECT_EQ(holder.pid, qint64(::getpid()));
        ::close(lock);
        EXPECT_FALSE(lockedFileOf(lock, mountTable)) << "a closed descriptor names no file";
    }
}

}  // namespace
