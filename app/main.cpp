// The entry of Kiv Control: makes the machine's zone safe to read, checks that there is a desktop
// to show it on, takes XWayland on a Wayland session that offers it, sets up the application's
// identity (which also names its config folder, "Kiv Control", where the preferences live),
// bounds the threads Qt paints with, and runs the tray application until it quits.
#include <QApplication>
#include <QProcessEnvironment>
#include <QThreadPool>
#include <cstdio>
#include <vector>

#include "activity/memories/memories_web_view.h"
#include "controller/model/app_identity.h"
#include "kiv_shared/machine_zone.h"
#include "panel/display_requirement.h"
#include "platform/worker_threads.h"
#include "shell/kiv_control_app.h"

int main(int argc, char** argv) {
    // Before anything reads the zone (Qt's first clock reading does) and before any thread starts;
    // the programs the application starts keep the user's zone.
    machine_zone::settleMachineZone();
    // Qt aborts with a message about plugins when there is no display; say what is wrong instead.
    if (const std::optional<QString> missing = missingDisplayExplanation(QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "%s\n", qPrintable(*missing));
        return 1;
    }
    // Qt's own -platform option, so that the programs the application starts keep the session's.
    std::vector<char*> arguments(argv, argv + argc);
    QStringList given;
    for (char* argument : arguments) given.append(QString::fromLocal8Bit(argument));
    char platformOption[] = "-platform";
    char xcb[] = "xcb";
    if (startsOnXWayland(QProcessEnvironment::systemEnvironment(), given)) {
        arguments.push_back(platformOption);
        arguments.push_back(xcb);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication application(count, arguments.data());
    boundWorkerThreads(*QThreadPool::globalInstance());
    QApplication::setApplicationName(QStringLiteral("Kiv Control"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kiv Control"));
    KivControlApp app(AppIdentity::ofThisBuild(), memoriesWebSurface());
    return QApplication::exec();
}
