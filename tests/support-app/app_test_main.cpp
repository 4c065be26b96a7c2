// The entry of every app test executable: one Qt application (offscreen, so widgets, fonts and
// event loops work without a display), a home
// folder of its own under /tmp, and Qt's test locations for anything written through QStandardPaths.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home(QStringLiteral("/tmp/kiv-app-test-home-XXXXXX"));
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kiv Control"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
