// The lock table's reader: the holder of a file's lock is read from its own line, a waiter's line
// holds nothing, another file's or device's lock is not this file's, and a hidden holder, or one
// of a table that cannot be read, is 0; a lock this process takes is found in the kernel's own.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/system/held_locks.h"

namespace {

TEST(HeldLocks, TheHolderIsReadFromItsOwnLineOfTheTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const LockedFile file{0xfe, 0x01, 10952719};
    struct Case {
        const char* name;
        QByteArray table;
        std::optional<qint64> holder;
    };
    const Case cases[] = {
        {"its lock", "1: POSIX  ADVISORY  WRITE 300 08:01:77 0 EOF\n2: FLOCK  ADVISORY  WRITE 4242 fe:01:10952719 0 EOF\n",
         4242},
        {"a waiter only", "1: -> FLOCK  ADVISORY  WRITE 4242 fe:01:10952719 0 EOF\n", std::nullopt},
        {"another device", "1: FLOCK  ADVISORY  WRITE 4242 fe:02:10952719 0 EOF\n", std::nullopt},
        {"another file", "1: FLOCK  ADVISORY  WRITE 4242 fe:01:1095271 0 EOF\n", std::nullopt},
        {"a holder in another namespace", "1: FLOCK  ADVISORY  WRITE 0 fe:01:10952719 0 EOF\n", 0},
        {"an open file description's", "1: OFDLCK ADVISORY  WRITE -1 fe:01:10952719 0 EOF\n", 0},
        {"a line of no shape", QByteArray(300, 'x') + " fe:01:10952719\n", std::nullopt},
        {"an empty table", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile table(folder.filePath(QStringLiteral("locks")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(c.table);
        table.close();
        EXPECT_EQ(lockHolderOf(table.fileName(), file), c.holder);
    }
    EXPECT_EQ(lockHolderOf(folder.filePath(QStringLiteral("missing")), file), 0);

    // The kernel's own table lists the lock this process takes.
    const int lock = ::open(QFile::encodeName(folder.filePath(QStringLiteral("held.lock"))).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    struct stat status{};
    ASSERT_EQ(::fstat(lock, &status), 0);
    const LockedFile held{::major(status.st_dev), ::minor(status.st_dev), quint64(status.st_ino)};
    EXPECT_EQ(lockHolderOf(QStringLiteral("/proc/locks"), held), std::nullopt);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(lockHolderOf(QStringLiteral("/proc/locks"), held), qint64(::getpid()));
    ::close(lock);
}

}  // namespace
