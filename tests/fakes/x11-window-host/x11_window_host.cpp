// Shows the windows "first" and then "second" on the X display of DISPLAY (Qt's xcb platform sets
// their _NET_WM_PID and WM_CLASS), starts a child process that sleeps, and writes the child's
// process id as a line once both windows are shown. It ends, and ends the child, when its
// standard input closes.
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kiv-window-host"));
    QWindow first;
    first.setTitle(QStringLiteral("first"));
    first.resize(120, 80);
    first.show();
    QWindow second;
    second.setTitle(QStringLiteral("second"));
    second.resize(120, 80);
    second.show();

    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("300")});
    if (!child.waitForStarted(5'000)) return 1;
    std::printf("%lld\n", static_cast<long long>(child.processId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) application.quit();
    });
    const int status = application.exec();
    child.kill();
    child.waitForFinished(2'000);
    return status;
}
