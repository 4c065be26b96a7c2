// The entry of every app test executable: one Qt application (offscreen, so widgets, fonts and
// event loops work without a display), a test home of its own under /tmp, and Qt's test locations
// for anything written through QStandardPaths.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "design/access/kiv_accessible_names.h"
#include "design/access/kiv_accessible_picker.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/access/kiv_accessible_values.h"
#include "design/buttons/kiv_stock_controls.h"
#include "home-reaper/test_home.h"
#include "support/sanitized_build.h"

#if defined(KIV_ADDRESS_SANITIZED)
// fontconfig keeps part of the configuration Qt's font database loads to the end of the process
// (as Debian testing's does under Qt 6.11), in a library without the symbols to name it by; leaks
// of our own still fail.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

int main(int argc, char** argv) {
    // Every program a test starts has this home unless the test gives it another.
    const TestHome home("kiv-app-test-home");
    qputenv("HOME", home.path().c_str());
    QStandardPaths::setTestModeEnabled(true);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int failed = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kiv Control"));
        // As the application names its controls for assistive technology and gives its standard
        // controls the design's keys and focus ring.
        installKivAccessibleNames(application);
        installKivAccessibleRows();
        installKivAccessiblePickers();
        installKivAccessibleValues();
        installKivStockControls(application);
        testing::InitGoogleTest(&argc, argv);
        failed = RUN_ALL_TESTS();
    }
    // Leaks are checked once the application has gone, with what it freed, but before the exit
    // ends the threads Qt keeps for the whole process (the session bus's): a thread ending while
    // the check runs is not looked into, so the data only it held would read as leaked.
    checkForLeaksNow();
    return failed;
}
