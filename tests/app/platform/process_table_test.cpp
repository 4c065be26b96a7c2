#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/system/process_table.h"

namespace {

TEST(ProcProcessTable, ReadsThisProcessParentNameAndStart) {
    const std::unique_ptr<ProcessTable> table = makeProcessTable();
    EXPECT_EQ(table->parentProcessID(getpid()), ProcessID(getppid()));
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    EXPECT_EQ(table->processName(getpid()), QString::fromUtf8(comm.readAll().trimmed()));
    const std::optional<qint64> start = table->processStartSeconds(getpid());
    ASSERT_TRUE(start.has_value());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_LE(*start, now + 1);
    EXPECT_GT(*start, now - 3600);
}

TEST(ProcProcessTable, AnswersNoneForAbsentAndNonPositiveIds) {
    const std::unique_ptr<ProcessTable> table = makeProcessTable();
    for (const ProcessID pid : {ProcessID(0), ProcessID(-4), ProcessID(0x3fffffff)}) {
        EXPECT_EQ(table->parentProcessID(pid), std::nullopt) << pid;
        EXPECT_EQ(table->processStartSeconds(pid), std::nullopt) << pid;
        EXPECT_EQ(table->processName(pid), std::nullopt) << pid;
    }
    // Init's parent is the kernel's 0, which is no parent.
    EXPECT_EQ(table->parentProcessID(1), std::nullopt);
}

// A machine with many CPUs and interrupt sources: 64 KiB of lines, one interrupt line longer than
// any read piece, before the boot time.
TEST(ProcProcessTable, FindsTheBootTimeBehindSixtyFourKiBOfStatLines) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray stat = "cpu  1 2 3 4 5 6 7 8 9 10\n";
    for (int cpu = 0; stat.size() < 48 * 1024; ++cpu)
        stat += "cpu" + QByteArray::number(cpu) + " 4705 356 584 3699 23 23 0 0 0 0\n";
    stat += "intr 1";
    while (stat.size() < 64 * 1024) stat += " 0";
    // An interrupt count that reads like the boot line, in the middle of the long line.
    stat += " btime 1 0 0\nctxt 77\nbtime 1764300000\nprocesses 9\n";
    ASSERT_GE(stat.size(), 64 * 1024);
    const QString path = folder.filePath(QStringLiteral("stat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stat);
    file.close();
    EXPECT_EQ(procStatBootSeconds(path), 1764300000);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("cpu  1 2 3\nbtimex 5\n");
    file.close();
    EXPECT_EQ(procStatBootSeconds(path), std::nullopt);
    EXPECT_EQ(procStatBootSeconds(folder.filePath(QStringLiteral("absent"))), std::nullopt);
}

}  // namespace
