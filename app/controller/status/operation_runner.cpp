// Runs one foreground operation from its starting line to the closing refresh.
#include "controller/status/operation_runner.h"

#include <QDateTime>
#include <algorithm>

#include "models/text/failure_words.h"
#include "models/text/status_texts.h"

namespace {

// The commands whose reports record which app asked for them.
bool reportsAppVersion(const QString& command) {
    return command == QLatin1String("doctor") || command == QLatin1String("report");
}

// The kind is tested first, so the payload is examined only for a command that ran and failed;
// other failures are never retried.
bool lockedByAnotherRun(const HelperResult& result) {
    return !result.succeeded() && result.error().kind() == HelperClientError::Kind::commandFailed &&
           failure_words::isOperationLockRefusal(result.error().payload());
}

// Taken by value because replace edits the string in place: "set-operations-dir" reads as
// "Starting set operations dir" with the ellipsis.
QString startingLine(QString command) {
    return QStringLiteral("Starting ") + command.replace(QLatin1Char('-'), QLatin1Char(' ')) + status_texts::ellipsis;
}

const QString waitingForTheLockLine =
    QStringLiteral("Waiting for another change to the Kiv server to finish") + status_texts::ellipsis;

}  // namespace

OperationRunner::OperationRunner(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                                 QObject* parent)
    : QObject(parent), services_(services), core_(core), statusRefresh_(statusRefresh) {}

void OperationRunner::perform(const QString& command, const QStringList& arguments) {
    // From here the foreground work is held until finish releases it. Each path through run must
    // therefore lead to finish or to another run, or later operations would be ignored.
    if (!core_.tryBeginOperation()) return;
    core_.operationProgress.set(startingLine(command));
    core_.notice.set(std::nullopt);
    core_.error.set(std::nullopt);

    // No time limit: an install or update takes as long as the helper needs. The call is not kept
    // for cancelling: a change to the server is better finished than cut off half-way.
    HelperRequest request(QStringList{command} + arguments, std::nullopt);
    if (reportsAppVersion(command)) request.arguments += services_.installation.identity.versionArguments();
    // The end of the wait is fixed once and handed to every retry, so retries share one allowance
    // instead of renewing it. Started at uptime 100, it ends at 105: a refusal at 104.75 is tried
    // once more, one at 104.8 is reported.
    run(command, request, services_.clock.uptime() + lockWaitSeconds);
}

void OperationRunner::run(const QString& command, const HelperRequest& request, double lockWaitEndsAt) {
    services_.helper.run(
        request, this,
        [this, command, request, lockWaitEndsAt](const HelperResult& result) {
            // The user's click met another run's moment under the lock, which refused before doing anything.
            if (lockedByAnotherRun(result) && services_.clock.uptime() + lockRetrySeconds <= lockWaitEndsAt) {
                core_.operationProgress.set(waitingForTheLockLine);
                services_.timers.schedule(lockRetrySeconds, this,
                                          [this, command, request, lockWaitEndsAt] { run(command, request, lockWaitEndsAt); });
                // The foreground work stays held during the wait, so no other operation can start
                // between two tries.
                return;
            }
            if (!result.succeeded()) {
                // The failure is set before the refresh and survives it, because a quiet refresh
                // does not clear the error.
                applyFailure(command, result.error());
                statusRefresh_.refresh(true, [this] { finish(); });
                return;
            }
            applySuccess(command, result.response());
            // A follow-up is given this as its done and must call it exactly once; if it never
            // does, finish does not run and the operation stays open.
            auto closingRefresh = [this] { statusRefresh_.refresh(true, [this] { finish(); }); };
            const auto followUp = successFollowUps_.constFind(command);
            if (followUp != successFollowUps_.constEnd())
                (*followUp)(closingRefresh);
            else
                closingRefresh();
        },
        [this](const QString& line) { core_.operationProgress.set(line); });
}

void OperationRunner::installCurrentRelease() {
    perform(QStringLiteral("install"), {QStringLiteral("--version"), managedServerInstallVersion});
}

void OperationRunner::installLatestManagedFromLegacy() {
    perform(QStringLiteral("adopt"), {QStringLiteral("--version"), managedServerInstallVersion});
}

void OperationRunner::addSuccessFollowUp(const QString& command, FollowUp followUp) {
    // One follow-up is kept per command; adding another for the same command replaces the first.
    successFollowUps_.insert(command, std::move(followUp));
}

void OperationRunner::applySuccess(const QString& command, const HelperResponse& response) {
    const JSONObject& details = response.details;
    // Set first so that the more specific notice for a copied report can replace it below.
    core_.notice.set(response.message);
    if (command == QLatin1String("doctor")) {
        const auto checks = details.constFind(QStringLiteral("checks"));
        core_.doctorChecks.set(DoctorCheck::parseChecks(checks == details.constEnd()
                                                            ? std::nullopt
                                                            : std::optional<JSONValue>(*checks)));
    }
    if (command == QLatin1String("token")) endTokenNoticeWithTheCopy(details);
    // Tested for any command, not just "report": whichever reply carries a report text has it
    // copied.
    if (const std::optional<QString> report = details.value(QStringLiteral("report")).stringValue()) {
        services_.desktop.clipboard.setPlainText(*report);
        core_.notice.set(reportCopiedNotice);
    }
    // Commands that change the server answer with its new status, whole or nested.
    if (const JSONObject* status = details.value(QStringLiteral("status")).objectValue())
        core_.status.set(ServerStatus::decode(*status));
    else if (details.contains(QStringLiteral("running")))
        core_.status.set(ServerStatus::decode(details));
}

void OperationRunner::endTokenNoticeWithTheCopy(const JSONObject& details) {
    // With tokens copied at 0 and 30 seconds, the first timer would otherwise remove the second
    // notice at 60, half a minute early.
    tokenNoticeEnd_.cancel();
    double seconds = tokenCopySeconds;
    if (const std::optional<QString> expiry = details.value(QStringLiteral("expiresAt")).stringValue()) {
        const QDateTime expiresAt = QDateTime::fromString(*expiry, Qt::ISODate);
        // An expiry 42.5 seconds ahead gives 42.5, and one already past gives 0, never a negative
        // delay. An unreadable date keeps the default.
        if (expiresAt.isValid()) seconds = std::max(0.0, services_.clock.now().msecsTo(expiresAt) / 1000.0);
    }
    tokenNoticeEnd_ = services_.timers.schedule(seconds, this, [this] {
        // The notice is compared first, so one set by a later operation is not wiped.
        if (core_.notice.get() == tokenCopiedNotice) core_.notice.set(std::nullopt);
    });
}

void OperationRunner::applyFailure(const QString& command, const HelperClientError& failure) {
    // A refused meetings library folder is explained in the folder prompt, not as an alert.
    const QString told = failure.errorDescription();
    // No error is set for this command, so whatever shows the guidance is the only place the
    // refusal appears.
    if (command == QLatin1String("set-operations-dir"))
        core_.meetingLibraryGuidance.set(told);
    else
        core_.error.set(told);
}

void OperationRunner::finish() {
    // The closing refresh has said how the operation left the server.
    core_.tieNoticeToServerState();
    core_.operationProgress.set(std::nullopt);
    // Released last, so that an operation started next does not have its fresh progress line
    // cleared by this one.
    core_.endForegroundWork();
}
