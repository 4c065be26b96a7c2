// Desktop actions through the injected opener and terminal; none of them touches busy.
#include "controller/settings/desktop_actions.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

DesktopActions::DesktopActions(const ControllerServices& services, CoreState& core)
    : services_(services), core_(core) {}

void DesktopActions::openLogs() {
    const QString folder = QDir(services_.installation.homeFolder).filePath(QStringLiteral("Library/Logs/Kiv Glasses"));
    // The server may not have written a log yet; an empty folder is still the right place to show.
    QDir().mkpath(folder);
    // A desktop without a file manager refuses quietly; the folder's path lets the user go there.
    // The path stands on a line of its own, from the home folder's "~", so that it is read (and
    // copied) whole rather than broken at one of its "/".
    if (!services_.desktop.opener.openUrl(QUrl::fromLocalFile(folder)))
        core_.error.set(QStringLiteral("No file manager opened the server's logs. Open this folder yourself:\n~/") +
                        QDir(services_.installation.homeFolder).relativeFilePath(folder));
}

void DesktopActions::openSetupGuide() {
    const QUrl guide(services_.installation.setupGuideAddress, QUrl::StrictMode);
    if (guide.isValid() && !guide.isRelative()) openInBrowser(guide, QStringLiteral("the setup guide"));
}

void DesktopActions::openHealth() {
    openInBrowser(QUrl(healthAddress), QStringLiteral("the server's health page"));
}

void DesktopActions::openInBrowser(const QUrl& page, const QString& pageName) {
    if (!services_.desktop.opener.openUrl(page))
        core_.error.set(QStringLiteral("No web browser opened ") + pageName + QStringLiteral(". Open ") +
                        page.toString() + QStringLiteral(" in a browser."));
}

void DesktopActions::openNotificationSettings() {
    for (const QStringList& command : notificationSettingsCommands)
        if (!services_.desktop.opener.launchProgram(command.first(), command.mid(1))) return;
}

std::optional<QString> DesktopActions::cursorMissing() const {
    const QString cursor = services_.installation.cursorProgram;
    if (!cursor.isEmpty() && QFileInfo::exists(cursor)) return std::nullopt;
    return QStringLiteral("Cursor is not installed on this computer (no cursor program on the search path).");
}

void DesktopActions::openCursor() {
    const QString cursor = services_.installation.cursorProgram;
    if (const std::optional<QString> missing = cursorMissing()) {
        core_.error.set(*missing);
        return;
    }
    const QString workFolder = core_.status->workDirectory.value_or(QString());
    const bool hasWorkFolder = !workFolder.isEmpty() && QFileInfo::exists(workFolder);
    // Absolute, so that the folder can never be taken for one of the editor's options.
    const QStringList arguments = hasWorkFolder ? QStringList{QFileInfo(workFolder).absoluteFilePath()} : QStringList{};
    if (const std::optional<QString> failure = services_.desktop.opener.launchProgram(cursor, arguments))
        core_.error.set(*failure);
    else
        core_.notice.set(hasWorkFolder ? QStringLiteral("Opened work folder in Cursor") : QStringLiteral("Opened Cursor"));
}

void DesktopActions::runGuidedSetup(const QString& tier) {
    const bool max = tier.toLower() == QLatin1String("max");
    const QString normalised = max ? QStringLiteral("max") : QStringLiteral("balanced");
    // An argument list for the terminal, never a command line for a shell.
    services_.desktop.terminal.runInTerminal({QStringLiteral("npx"), QStringLiteral("--yes"),
                                              QStringLiteral("@orrin/ziradez-ezoduv@latest"),
                                              QStringLiteral("--setup-transcription"),
                                              QStringLiteral("--transcription-tier"), normalised,
                                              QStringLiteral("--prepare-only")});
    core_.notice.set((max ? QStringLiteral("Max") : QStringLiteral("Balanced")) +
                     QStringLiteral(" setup opened in a terminal. When provisioning finishes, install or update the "
                                    "server if needed, then Apply that tier so Control can restart and verify it "
                                    "transactionally."));
}
