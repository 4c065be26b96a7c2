// Choosing the helper executable among the override, the stable copy under the home folder and
// the copy installed beside the app.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "helper_client/helper_locations.h"
#include "support-app/printers.h"

namespace {

// What place() leaves at a helper path before the choice is made. The folder value matters because
// a directory normally carries execute bits too, so a check of permissions alone would take it for
// a program.
enum class Copy { none, executable, notExecutable, folder };

struct ChoiceCase {
    const char* name;
    bool preferStable;
    Copy stable;
    Copy bundled;
    const char* expected;  // "stable", "bundled" or "" for none
};

// GoogleTest calls this when it prints a parameter, so a failing case shows its name rather than
// the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

void place(const QString& path, Copy copy) {
    if (copy == Copy::none) return;
    if (copy == Copy::folder) {
        QDir().mkpath(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // setPermissions replaces the whole set, so a copy without the execute bits stays readable and
    // writable but cannot count as a program.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (copy == Copy::executable) permissions |= QFile::ExeOwner | QFile::ExeUser;
    file.setPermissions(permissions);
}

class HelperExecutableChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(HelperExecutableChoice, firstCopyThatCountsWins) {
    const QTemporaryDir root(QStringLiteral("/tmp/kiv-helper-locations-XXXXXX"));
    const HelperLocations locations{root.filePath(QStringLiteral("home")), root.filePath(QStringLiteral("app"))};
    place(locations.stableHelperPath(), GetParam().stable);
    place(locations.bundledHelperPath(), GetParam().bundled);

    const std::optional<QString> chosen = locations.chooseExecutable(std::nullopt, GetParam().preferStable);
    const QString expected = GetParam().expected;
    if (expected.isEmpty()) {
        // The streamed text is evaluated only when the expectation fails, which is when chosen
        // holds a value, so an empty optional is never dereferenced here.
        EXPECT_FALSE(chosen) << chosen->toStdString();
    } else {
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, expected == QLatin1String("stable") ? locations.stableHelperPath()
                                                               : locations.bundledHelperPath());
    }
}

// The three values after the name are the preference, the stable copy and the bundled copy. With
// the preference off and the bundled copy not executable, the choice falls through to the stable
// one: the flag sets the order and excludes neither place.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelperExecutableChoice,
    testing::Values(ChoiceCase{"bundledFirstByDefault", false, Copy::executable, Copy::executable, "bundled"},
                    ChoiceCase{"stablePreferred", true, Copy::executable, Copy::executable, "stable"},
                    ChoiceCase{"stableWhenNoBundledCopy", false, Copy::executable, Copy::none, "stable"},
                    ChoiceCase{"bundledWhenStableNotExecutable", true, Copy::notExecutable, Copy::executable,
                               "bundled"},
                    ChoiceCase{"stableWhenBundledNotExecutable", false, Copy::executable, Copy::notExecutable,
                               "stable"},
                    ChoiceCase{"foldersDoNotCount", true, Copy::folder, Copy::folder, ""},
                    ChoiceCase{"nothingExecutable", false, Copy::notExecutable, Copy::notExecutable, ""},
                    ChoiceCase{"nothingAtAll", true, Copy::none, Copy::none, ""}));

// Neither path exists, so getting the override back shows that no file check is applied to it.
TEST(HelperLocations, theOverrideIsUsedWithoutAnyCheck) {
    const HelperLocations locations{QStringLiteral("/nonexistent/home"), QString()};
    EXPECT_EQ(locations.chooseExecutable(QStringLiteral("/nonexistent/helper"), true),
              QStringLiteral("/nonexistent/helper"));
}

TEST(HelperLocations, theStableCopyLivesUnderApplicationSupport) {
    const HelperLocations locations{QStringLiteral("/tmp/home"), QStringLiteral("/opt/kiv/bin")};
    EXPECT_EQ(locations.stableHelperPath(),
              QStringLiteral("/tmp/home/Library/Application Support/Kiv Control/bin/kiv-control-helper"));
    EXPECT_EQ(locations.bundledHelperPath(), QStringLiteral("/opt/kiv/bin/kiv-control-helper"));
}

// The temporary folder stays empty, so there is no stable copy, and the empty bundled folder adds
// no candidate: the result is no choice at all.
TEST(HelperLocations, withoutABundledFolderOnlyTheStableCopyIsConsidered) {
    const QTemporaryDir root(QStringLiteral("/tmp/kiv-helper-locations-XXXXXX"));
    const HelperLocations locations{root.path(), QString()};
    EXPECT_FALSE(locations.chooseExecutable(std::nullopt, false));
}

}  // namespace
