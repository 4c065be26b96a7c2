// The entry of Kiv Control: sets up the application's identity, which also names its config
// folder ("Kiv Control") where the preferences live.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kiv Control"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kiv Control"));
    // The tray shell is not built yet, so there is nothing to show and the application ends here.
    return 0;
}
