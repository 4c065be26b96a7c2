// The entry of the web view's tests: the web engine wants a real (virtual) display rather than the
// offscreen one. The application object is made as the application makes it; the web module sets
// up what the engine needs when it is opened.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "home-reaper/test_home.h"

int main(int argc, char** argv) {
    // The engine's own processes run with this home.
    const TestHome home("kiv-web-test-home");
    qputenv("HOME", home.path().c_str());
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kiv Control"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
