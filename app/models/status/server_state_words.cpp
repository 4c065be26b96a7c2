// The one table of the server's state words and the lines built from it.
#include "models/status/server_state_words.h"

#include "models/text/desktop_words.h"

namespace server_state_words {

const QList<RuntimeStateWords>& runtimeStates() {
    static const QList<RuntimeStateWords> states{
        {QStringLiteral("managedHealthy"), QStringLiteral("Running \u00B7 managed")},
        {QStringLiteral("managedInPlace"), QStringLiteral("Running \u00B7 your server")},
        {QStringLiteral("managedDegraded"), QStringLiteral("Managed \u00B7 degraded")},
        {QStringLiteral("legacyService"), QStringLiteral("Legacy ") + desktop_words::loginService},
        {QStringLiteral("legacyStopped"), QStringLiteral("Legacy ") + desktop_words::loginService + QStringLiteral(" \u00B7 stopped")},
        {QStringLiteral("legacyForeground"), QStringLiteral("Foreground process")},
        {QStringLiteral("ownerConflict"), QStringLiteral("Ownership conflict")},
        {QStringLiteral("stopped"), QStringLiteral("Stopped")},
        {QStringLiteral("notInstalled"), QStringLiteral("Not installed")},
        {QStringLiteral("unknown"), QStringLiteral("Unknown")},
    };
    return states;
}

QString runtimeStateLabel(const QString& runtimeState) {
    for (const RuntimeStateWords& words : runtimeStates())
        if (runtimeState == words.state) return words.label;
    return runtimeStateLabel(QStringLiteral("unknown"));
}

namespace {

const QString startsAtLogin = QStringLiteral("starts at login");

// Stopped only until the login step loads the agents again (a reboot or a logout before it ran).
bool waitsForLoginStep(const ServerStatus& status) {
    return status.startsAtLogin && status.runtimeState == QLatin1String("stopped");
}

}  // namespace

QString serverLabel(const ServerStatus& status) {
    const QString label = runtimeStateLabel(status.runtimeState);
    return waitsForLoginStep(status) ? label + QStringLiteral(" \u00B7 ") + startsAtLogin : label;
}

bool nothingInstalled(const ServerStatus& status) {
    return status.runtimeState == QLatin1String("notInstalled") && !status.installed && !status.recoveryInstalled;
}

namespace {

enum class KnownState { running, notInstalled, stopped, conflict, offline };

KnownState knownState(const ServerStatus& status) {
    // A server answering on the port that is not this computer's job is not ours, whatever it
    // answers: its rows are never shown as this computer's.
    if (status.ownerConflict || status.runtimeState == QLatin1String("ownerConflict")) return KnownState::conflict;
    if (status.running) return KnownState::running;
    if (status.runtimeState == QLatin1String("notInstalled")) return KnownState::notInstalled;
    if (status.runtimeState == QLatin1String("stopped") || status.runtimeState == QLatin1String("legacyStopped"))
        return KnownState::stopped;
    return KnownState::offline;
}

}  // namespace

QString barLine(const ServerStatus& status) {
    switch (knownState(status)) {
    case KnownState::running: return QStringLiteral("Server connected");
    case KnownState::notInstalled: return QStringLiteral("Server not installed");
    case KnownState::stopped: return QStringLiteral("Server stopped");
    // The panel's Server row names it so too.
    case KnownState::conflict: return runtimeStateLabel(QStringLiteral("ownerConflict"));
    case KnownState::offline: break;
    }
    return QStringLiteral("Server offline");
}

std::optional<SectionWords> sectionWords(const ServerStatus& status) {
    switch (knownState(status)) {
    case KnownState::notInstalled:
        return SectionWords{barLine(status), QStringLiteral("Install the Kiv server from the Kiv Control panel, then refresh."),
                            QStringLiteral("NOT INSTALLED")};
    case KnownState::stopped:
        return SectionWords{barLine(status),
                            waitsForLoginStep(status)
                                ? QStringLiteral("The Kiv server starts when you next log in to this computer. Start it now, "
                                                 "then refresh.")
                                : QStringLiteral("Start the Kiv server, then refresh."),
                            QStringLiteral("STOPPED")};
    case KnownState::conflict:
        if (const std::optional<QString> ports = anotherUsersPorts(status))
            return SectionWords{barLine(status), *ports, QStringLiteral("CONFLICT")};
        // Kiv Control does not stop what another program runs (the panel's warning says so), and
        // Repair, the panel's way out, runs once the port is free again.
        return SectionWords{barLine(status),
                            QStringLiteral("Another program answers on the Kiv server's port, and Kiv Control will not "
                                           "stop or replace it. Quit that program, then choose Repair Managed Runtime "
                                           "in the Kiv Control panel."),
                            QStringLiteral("CONFLICT")};
    case KnownState::running:
    case KnownState::offline: break;
    }
    return std::nullopt;
}

QString failureLine(const ServerStatus& status, const QString& failure) {
    const std::optional<SectionWords> words = sectionWords(status);
    return words ? words->title : failure;
}

bool restsQuietly(const ServerStatus& status) {
    const KnownState state = knownState(status);
    return state == KnownState::notInstalled || state == KnownState::stopped;
}

std::optional<QString> anotherUsersPorts(const ServerStatus& status) {
    if (!status.portsHeldByAnotherUser) return std::nullopt;
    return QStringLiteral("Ports 3141/3143 are held by a program of another user of this computer, which Kiv Control "
                          "can neither see nor stop. Ask that user to stop it before ") +
           (status.installed ? QStringLiteral("starting the Kiv server.") : QStringLiteral("installing Kiv Control."));
}

QString ownerConflictWarning(const ServerStatus& status) {
    return anotherUsersPorts(status).value_or(
        QStringLiteral("Ownership conflict detected. Kiv Control will not stop or replace the unknown listener."));
}

QString wayBack(const ServerStatus& status) {
    if (const std::optional<QString> ports = anotherUsersPorts(status)) return *ports;
    if (knownState(status) == KnownState::conflict)
        return QStringLiteral("Quit the other program that answers on the Kiv server's port, then choose Repair Managed "
                              "Runtime below.");
    // Where Kiv Control has installed its server, the one started by hand keeps Start waiting.
    if (status.runtimeState == QLatin1String("legacyForeground"))
        return QStringLiteral("A foreground server owns the ports. Finish active work and stop it in its terminal "
                              "before ") +
               (status.installed ? QStringLiteral("starting the Kiv server.") : QStringLiteral("installing."));
    if (runtimeStateLabel(status.runtimeState) == runtimeStateLabel(QStringLiteral("unknown")))
        return QStringLiteral("No status has named the Kiv server's state yet. Choose Refresh status at the top of "
                              "this panel to ask again.");
    // Repair writes the agents again, takes up a change left committed (a restart whose drain timed
    // out keeps the server closed for it) and starts the server, whatever the installation was left
    // in. It drains first, as the restart did: while the work that drain waited for still runs, it
    // would time out the same way. The drain waits on what the server counts by kind of work, so
    // the words follow that, not only the meeting and job fields.
    if (status.installed &&
        (status.drainWaitsOnWork || status.meetingWorkBlockingRestart() || status.activeJobs.value_or(0) > 0))
        return QStringLiteral("The Kiv server stays closed until the work under way on it finishes. Then choose Repair "
                              "Managed Runtime below to bring it back.");
    if (status.installed) return QStringLiteral("Choose Repair Managed Runtime below to bring the Kiv server back.");
    return QStringLiteral("Your server answers but is not ready for work. Choose Open Logs below to see why, then "
                          "refresh.");
}

QString recoveryLabel(const ServerStatus& status) {
    if (status.recoveryLoaded) return status.recoveryCannotRun ? QStringLiteral("Cannot run") : QStringLiteral("Scheduled");
    if (nothingInstalled(status)) return runtimeStateLabel(status.runtimeState);
    if (waitsForLoginStep(status)) return QStringLiteral("Starts at login");
    // Repair refuses while another user's program holds the ports, so it is no step to offer.
    if (status.portsHeldByAnotherUser)
        return status.recoveryInstalled ? QStringLiteral("Not scheduled") : runtimeStateLabel(QStringLiteral("notInstalled"));
    return QStringLiteral("Needs repair");
}

}  // namespace server_state_words
