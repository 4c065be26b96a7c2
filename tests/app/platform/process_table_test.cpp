#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <unistd.h>

#include "platform/process_table.h"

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

}  // namespace
