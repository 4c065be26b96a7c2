// The entry of the web view's tests: the web engine wants its contexts shared before the
// application exists, and a real (virtual) display rather than the offscreen one.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home(QStringLiteral("/tmp/kiv-web-test-home-XXXXXX"));
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kiv Control"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
