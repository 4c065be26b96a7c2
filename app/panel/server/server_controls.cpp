// The server controls' choice of buttons per runtime state and their enabled rules.
#include "panel/server/server_controls.h"

#include <algorithm>

#include "models/text/desktop_words.h"
#include "models/status/server_state_words.h"

namespace {

using Look = ServerControlButton::Look;

// Decides, from one status and the running operation, which server buttons, notes and warnings to
// offer, without touching the server or any widget. describeServerControls gathers the leading
// buttons, the trailing buttons and the situation note separately, each chosen by runtimeState or
// the installation flags. It then looks at what those three produced to decide whether a sentence
// about bringing the server back is still needed, so that check has to come after them. Runtime
// states are matched as plain strings, and one that matches nothing yields no button and no note.
bool hasActiveWork(const ServerStatus& status) {
    return status.activeJobs.value_or(0) + status.activeTranscriptionSessions.value_or(0) > 0;
}

ServerControlButton button(const QString& label, const QString& symbol, Look look, ServerControlAction action,
                           bool enabled = true) {
    // Neither destructive nor small is a parameter; callers that need them set them on the
    // returned button.
    ServerControlButton made;
    made.label = label;
    made.symbol = symbol;
    made.look = look;
    made.action = action;
    made.enabled = enabled;
    return made;
}

QList<ServerControlButton> leadingButtons(const ServerStatus& status) {
    const bool inPlace = status.runtimeState == QLatin1String("managedInPlace");
    if (inPlace || status.runtimeState == QLatin1String("managedHealthy")) {
        // Only a server managed in place can be unsafe to restart; it asks first and cannot be stopped.
        const bool unsafeInPlace = inPlace && !status.safeToRestart;
        // Restart waits until nothing would be interrupted: one active job and no recording add up
        // to 1, which disables it, as does a pending transaction or blocking meeting work. The
        // action, not the enabled flag, carries the unsafe case, so the user can still ask and
        // then confirm.
        ServerControlButton restart =
            button(QStringLiteral("Restart"), QStringLiteral("arrow.clockwise"), Look::standard,
                   unsafeInPlace ? ServerControlAction::confirmLegacyRestart : ServerControlAction::restart,
                   !hasActiveWork(status) && !status.transactionPending && !status.meetingWorkBlockingRestart());
        // Stop does not look at active work; it is disabled only for the unsafe in-place server.
        ServerControlButton stop = button(QStringLiteral("Stop"), QStringLiteral("stop.fill"), Look::standard,
                                          ServerControlAction::stop, !unsafeInPlace);
        stop.destructive = true;
        return {restart, stop};
    }
    if (status.runtimeState == QLatin1String("stopped"))
        return {button(QStringLiteral("Start"), QStringLiteral("play.fill"), Look::prominent, ServerControlAction::start)};
    return {};
}

QList<ServerControlButton> trailingButtons(const ServerStatus& status) {
    // Updating needs all three facts: an installed server whose ownership is not verified gets no
    // Update button, and no Install button either, since that one needs installed to be false.
    if (status.installed && status.managedContract && status.ownershipVerified)
        return {button(QStringLiteral("Update Server"), {}, Look::standard, ServerControlAction::update,
                       !status.meetingWorkBlockingRestart())};
    if (!status.installed && status.runtimeState == QLatin1String("notInstalled"))
        return {button(QStringLiteral("Install Server"), {}, Look::prominent, ServerControlAction::installServer)};
    return {};
}

std::optional<ServerSituationNote> situation(const ServerStatus& status) {
    using Kind = ServerSituationNote::Kind;
    // The note is this state's way back: nothing here can stop a server run by hand.
    if (status.runtimeState == QLatin1String("legacyForeground"))
        return ServerSituationNote{Kind::foregroundProcess, server_state_words::wayBack(status),
                                   QStringLiteral("exclamationmark.triangle.fill"), {}};
    if (status.runtimeState == QLatin1String("legacyStopped"))
        return ServerSituationNote{
            Kind::legacyStopped, QStringLiteral("A recognized stopped legacy ") + desktop_words::loginService + QStringLiteral(" can be adopted exactly."),
            QStringLiteral("arrow.triangle.2.circlepath"),
            {button(QStringLiteral("Adopt Safely"), {}, Look::standard, ServerControlAction::adoptSafely)}};
    if (status.runtimeState == QLatin1String("legacyService")) {
        // Managing in place leaves the running server as it is, so it is offered even during
        // active work. Installing replaces that server, so its button is disabled while a job or
        // recording is active.
        ServerControlButton manage =
            button(QStringLiteral("Manage in place"), {}, Look::prominent, ServerControlAction::manageInPlace);
        manage.small = true;
        ServerControlButton install = button(QStringLiteral("Install managed server"), {}, Look::standard,
                                             ServerControlAction::confirmInstallManaged, !hasActiveWork(status));
        install.small = true;
        return ServerSituationNote{Kind::legacyService,
                                   QStringLiteral("Your server is running. Kiv Control can manage it in place \u2014 "
                                                  "status, restart, and recovery \u2014 without replacing it."),
                                   QStringLiteral("checkmark.seal"),
                                   {manage, install}};
    }
    return std::nullopt;
}

// Restart, Stop or Start, an install, or a note's adoption; Update Server alone brings nothing back.
bool offersLifecycleButton(const ServerControls& controls) {
    // The trailing list can hold Update Server instead, so its being non-empty proves nothing; the
    // action has to be checked.
    const bool installs = std::any_of(controls.trailingButtons.cbegin(), controls.trailingButtons.cend(),
                                      [](const ServerControlButton& button) {
                                          return button.action == ServerControlAction::installServer;
                                      });
    return !controls.leadingButtons.isEmpty() || installs ||
           (controls.situation && !controls.situation->buttons.isEmpty());
}

}  // namespace

ServerControls describeServerControls(const ServerControlsInputs& inputs) {
    const ServerStatus& status = inputs.status;
    ServerControls controls;
    controls.leadingButtons = leadingButtons(status);
    controls.trailingButtons = trailingButtons(status);
    // A second gate over the whole row: the enabled flag of each button stays as computed above.
    controls.rowEnabled = !inputs.busy;
    controls.situation = situation(status);
    if (status.ownerConflict) controls.ownerConflictWarning = server_state_words::ownerConflictWarning(status);
    // A warning that already says what brings the server back (another user's program) stands alone.
    const bool warningSaysTheWayBack =
        controls.ownerConflictWarning && controls.ownerConflictWarning == server_state_words::anotherUsersPorts(status);
    // The sentence is a last resort. A stopped server has Start, so it gets none; a foreground
    // server has a note without buttons, but the note itself suffices; a running operation has its
    // progress line. A server that offers nothing but Update Server does get it.
    if (!offersLifecycleButton(controls) && !controls.situation && !inputs.operationProgress && !warningSaysTheWayBack)
        controls.wayBack = server_state_words::wayBack(status);
    controls.progressLine = inputs.operationProgress;
    return controls;
}
