// Large blocks keep mappings of their own: after a block of 4 MB was freed, the C library's own rule
// serves the next one of 512 KB from the heap, where the small objects that live on fill the hole it
// leaves; with the application's setting it still comes from its own mapping. The C library's
// allocator is the one the sanitizers of this build replace, so a program built without them asks it.
#include <QProcess>
#include <gtest/gtest.h>

#include "support/build_tree.h"

namespace {

QString probe(const QStringList& arguments) {
    QProcess run;
    run.start(QString::fromUtf8(kiv_build::largeBlockProbe), arguments);
    if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("the probe did not end well: ") + QString::fromUtf8(run.readAllStandardError());
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(FreedMemoryTest, ALargeBlockAfterALargerOneFreedComesFromItsOwnMapping) {
    EXPECT_EQ(probe({}), QStringLiteral("heap")) << "the C library's rule changed; the setting may no longer be needed";
    EXPECT_EQ(probe({QStringLiteral("--kept")}), QStringLiteral("mapped"));
}
