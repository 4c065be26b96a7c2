// The entry of the web view's tests: the web engine wants a real (virtual) display rather than the
// offscreen one. The application object is made as the application makes it; the web module sets
// up what the engine needs when it is opened.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home(QStringLiteral("/tmp/kiv-web-test-home-XXXXXX"));
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kiv Control"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
