// The entry of Kiv Control: makes the machine's zone safe to read, checks that there is a desktop
// to show it on, takes XWayland on a Wayland session that offers it, hands over to a copy already
// running for this home (or, where that copy shows on another session's screen, is an earlier
// build's or does not answer, says so in a notification or a window of its own and on stderr),
// sets up the application's identity (which also names its config folder,
// "Kiv Control", where the preferences live), bounds the threads Qt paints with, and runs the tray
// application until it quits, then ends at once.
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "activity/memories/memories_web_view.h"
#include "controller/core/app_identity.h"
#include "design/look/kiv_app_icon.h"
#include "kiv_shared/machine_zone.h"
#include "panel/display_requirement.h"
#include "platform/system/app_instance.h"
#include "platform/system/freed_memory.h"
#include "platform/desktop/desktop_notice.h"
#include "platform/desktop/application_entry.h"
#include "platform/system/session_display.h"
#include "platform/system/worker_threads.h"
#include "shell/kiv_control_app.h"

namespace {

// How long a later start waits for the running copy, which may itself be starting, to answer.
constexpr int handoverWaitMs = 5000;
// How long a start that ends at once waits for the desktop to take its notification.
constexpr int noticeWaitMs = 2000;

// Every window carries the application's own icon, which task lists and switchers show, and
// names the desktop entry that describes it.
void wearTheApplicationsLook() {
    nameApplicationForDesktop();
    QApplication::setWindowIcon(kivAppIcon());
}

// A notification of the desktop, or a window of its own where no notification service takes it.
void tellEndingStart(const QString& title, const QString& text) {
    if (postDesktopNotice(QDBusConnection::sessionBus(), title, text, noticeWaitMs)) return;
    wearTheApplicationsLook();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kiv Control"), title, QMessageBox::Ok);
    box.setInformativeText(text);
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksInTheirOwnMappings();
    keepOneHeapForAllThreads();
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
    // One copy for each user and home on this computer: a later start hands over to the running one
    // and ends.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    AppInstance::Claim instance = AppInstance::claim(instancePlaces(environment, QDir::homePath(), thisComputersName()),
                                                     QDir::homePath(),
                                                     sessionDisplay(QGuiApplication::platformName(), environment),
                                                     QDeadlineTimer(handoverWaitMs));
    if (instance.outcome == AppInstance::Outcome::handedOver) return 0;
    if (!instance.problem.isEmpty()) std::fprintf(stderr, "Kiv Control: %s\n", qPrintable(instance.problem));
    // A start that ends says why where the user looks, since one from the menu has no terminal.
    if (!instance.notice.isEmpty()) {
        tellEndingStart(instance.notice, instance.problem);
        const bool failed = instance.outcome == AppInstance::Outcome::unanswered ||
                            instance.outcome == AppInstance::Outcome::refused;
        return failed ? 1 : 0;
    }
    boundWorkerThreads(*QThreadPool::globalInstance());
    // The name alone, which the display name falls back to: Qt's X11 and Wayland windows add a
    // display name that is set to every title ("Kiv Activity — Kiv Control"), and a desktop's title
    // bar and task list show each window's own.
    QApplication::setApplicationName(QStringLiteral("Kiv Control"));
    wearTheApplicationsLook();
    // The desktop entry that describes the application is kept in the user's applications folder
    // once the event loop runs.
    QTimer::singleShot(0, [] {
        if (const std::optional<QString> failure =
                keepThisUsersApplicationEntry([] { return kivAppIconPicture(kivAppIconPixels.back()); }))
            std::fprintf(stderr, "Kiv Control: %s\n", qPrintable(*failure));
    });
    KivControlApp app(AppIdentity::ofThisBuild(), memoriesWebSurface());
    if (instance.instance)
        QObject::connect(instance.instance.get(), &AppInstance::showRequested, [&app] { app.showPanel(); });
    const int code = QApplication::exec();
    // Quit ends the process at once: what must be kept is on disk, the helpers still running are
    // told to stop, and the windows, the model and the workers waiting on those helpers are not
    // taken apart one by one (a used copy spent more than a second on that). Only while this
    // copy holds the clipboard does it end the long way, in which Qt hands the user's copy to the
    // desktop's clipboard keeper.
    app.settleBeforeEnd();
    if (QGuiApplication::clipboard()->ownsClipboard()) return code;
    instance.instance.reset();
    std::fflush(nullptr);
    std::_Exit(code);
}
