// The application's allocator settings, each asked of the C library's own allocator with and
// without them: large blocks keep mappings of their own (after a block of 4 MB was freed, the
// library's own rule serves the next one of 512 KB from the heap, where the small objects that live
// on fill the hole it leaves), and a worker thread allocates in the main thread's heap (the library
// gives each new thread a heap of its own). The sanitizers of this build replace that allocator,
// so a program built without them asks it.
#include <QProcess>
#include <algorithm>
#include <ostream>
#include <string>
#include <gtest/gtest.h>

#include "support/build_tree.h"

namespace {

QString probe(const QStringList& arguments) {
    QProcess run;
    run.start(QString::fromUtf8(kiv_build::allocatorProbe), arguments);
    if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("the probe did not end well: ") + QString::fromUtf8(run.readAllStandardError());
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

struct Setting {
    const char* question;
    const char* libraryAnswer;
    const char* keptAnswer;
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.question; }

class AllocatorSettingTest : public testing::TestWithParam<Setting> {};

}  // namespace

TEST_P(AllocatorSettingTest, TheApplicationsSettingChangesWhatTheLibraryDoesOnItsOwn) {
    const QString question = QString::fromUtf8(GetParam().question);
    EXPECT_EQ(probe({question}), QString::fromUtf8(GetParam().libraryAnswer))
        << "the C library's rule changed; the setting may no longer be needed";
    EXPECT_EQ(probe({question, QStringLiteral("--kept")}), QString::fromUtf8(GetParam().keptAnswer));
}

INSTANTIATE_TEST_SUITE_P(FreedMemory, AllocatorSettingTest,
                         testing::Values(Setting{"large-block", "heap", "mapped"},
                                         Setting{"thread-block", "other heap", "main heap"}),
                         [](const testing::TestParamInfo<Setting>& info) {
                             std::string name = info.param.question;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
