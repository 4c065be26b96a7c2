// The update loop, the manual check, the notices and the two-step install.
#include "controller/updates/app_update_state.h"

#include <QVariantList>
#include <algorithm>

#include "models/text/status_texts.h"

namespace {

// Checks for application updates, publishes what was found and has the helper install an accepted
// update. The loop first asks for the outcome of an earlier install, then checks, and schedules
// the next check once that one has ended. Loop and manual checks both write appUpdate, while
// updateRowAnswer is written by the manual check and by a refused swap. Installing runs apart from
// the checks: installAppUpdate claims the core's operation, stage fetches the update, apply starts
// the swap, and a failure in either step goes through abandonInstall, which ends that work.
constexpr double checkIntervalSeconds = 21'600;
// The helper gives up on the feed after 6 quiet seconds and 8 in all; with its start, a manual
// check has its answer within this.
constexpr double manualCheckSeconds = 10;

// A preference that is missing reads as no dismissals.
QSet<QString> storedDismissedNotices(const PreferencesStore& preferences) {
    const QStringList stored = preferences.stringArrayValue(AppUpdateState::dismissedNoticesKey).value_or(QStringList{});
    return QSet<QString>(stored.begin(), stored.end());
}

const QString feedUnreachableText =
    QStringLiteral("Could not reach the update feed. Check this computer's connection, then try again.");

// The flag is true for failures; the answer that this is the latest version sets it to false.
UpdateRowAnswer failedCheck(const QString& text) { return {QString(), text, true}; }

}  // namespace

// The dismissed set is loaded here, so a notice dismissed in an earlier run of the app stays
// hidden. It is read through the services parameter, which does not depend on the order in which
// the members are initialised.
AppUpdateState::AppUpdateState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent),
      dismissedNoticeIds(*this, storedDismissedNotices(services.preferences)),
      services_(services),
      core_(core) {}

std::optional<AppUpdateInfo> AppUpdateState::visibleNotice() const {
    const AppUpdateInfo& answer = appUpdate.get();
    // hasNotice comes first because it ensures that noticeId holds a value before it is
    // dereferenced.
    if (!answer.hasNotice() || dismissedNoticeIds->contains(*answer.noticeId)) return std::nullopt;
    return answer;
}

void AppUpdateState::dismissNotice(const QString& noticeId) {
    QSet<QString> dismissed = dismissedNoticeIds.get();
    dismissed.insert(noticeId);
    dismissedNoticeIds.set(dismissed);
    QStringList ordered(dismissed.begin(), dismissed.end());
    // A QSet has no fixed order; sorting makes the stored array the same for the same ids.
    std::sort(ordered.begin(), ordered.end());
    services_.preferences.setArray(dismissedNoticesKey, QVariantList(ordered.begin(), ordered.end()));
}

// Without a time limit each run waits for the helper however long the feed or download takes.
HelperRequest AppUpdateState::versionedRequest(const QString& subcommand, std::optional<double> timeoutSeconds) const {
    return HelperRequest(QStringList{subcommand} + services_.installation.identity.versionArguments(), timeoutSeconds);
}

void AppUpdateState::completeAppUpdateIfNeeded(std::function<void()> done) {
    checks_.add(services_.helper.run(versionedRequest(QStringLiteral("complete-app-update")), this,
                                     [this, done = std::move(done)](const HelperResult& result) {
                                         // A failed run is passed over in silence, and done still
                                         // runs, because the loop's first check hangs on it.
                                         if (result.succeeded()) {
                                             const JSONValue refusal =
                                                 result.response().details.value(QStringLiteral("refusal"));
                                             if (const JSONObject* record = refusal.objectValue())
                                                 tellSwapRefusal(*record);
                                         }
                                         if (done) done();
                                     }));
}

void AppUpdateState::tellSwapRefusal(const JSONObject& refusal) {
    const auto text = [&refusal](const char* key) {
        return refusal.value(QLatin1String(key)).stringValue().value_or(QString());
    };
    const QString at = text("at");
    const QString message = text("message");
    // The value of "at" marks a refusal as told: the first reply carrying X stores X and shows the
    // text, a later one with X again stops here, and one with Y is shown. A record without "at" or
    // "message" is neither stored nor shown.
    if (at.isEmpty() || message.isEmpty() || services_.preferences.stringValue(toldSwapRefusalKey) == at) return;
    services_.preferences.setString(toldSwapRefusalKey, at);
    // An older build than the installed one is no update to retry.
    const bool retry = text("reason") != QLatin1String("olderBuild");
    updateRowAnswer.set(UpdateRowAnswer{
        QStringLiteral("Kiv Control ") + text("version") +
            QStringLiteral(" was not installed"),
        retry ? message + QStringLiteral(" Choose Check for updates to install it again.") : message, true});
}

void AppUpdateState::checkForAppUpdate(std::function<void()> done) {
    checks_.add(services_.helper.run(versionedRequest(QStringLiteral("check-app-update")), this,
                                     [this, done = std::move(done)](const HelperResult& result) {
                                         // A failure keeps the last answer and leaves
                                         // updateRowAnswer alone; done runs regardless, so that
                                         // the loop goes on to schedule its next check.
                                         if (result.succeeded())
                                             appUpdate.set(AppUpdateInfo::merging(
                                                 appUpdate.get(), AppUpdateInfo::decode(result.response().details)));
                                         if (done) done();
                                     }));
}

void AppUpdateState::checkForAppUpdateManually(std::function<void()> done) {
    // A second call during a manual check is dropped whole: its done does not run.
    if (updateCheckInFlight.get()) return;
    updateCheckInFlight.set(true);
    // Removed first, so that a text left by an earlier check is not taken for this one's answer.
    updateRowAnswer.set(std::nullopt);
    const HelperRequest request = versionedRequest(QStringLiteral("check-app-update"), manualCheckSeconds);
    checks_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        // No answer within the 10 seconds reads the same as an unreachable feed, while other
        // helper errors show their own text. There is nothing to decode in either case, so
        // appUpdate is not touched.
        if (!result.succeeded()) {
            const HelperClientError& error = result.error();
            updateRowAnswer.set(failedCheck(error.kind() == HelperClientError::Kind::timedOut
                                                ? feedUnreachableText
                                                : QStringLiteral("Could not check for updates: ") + error.errorDescription()));
        } else if (const AppUpdateInfo incoming = AppUpdateInfo::decode(result.response().details);
                   incoming.reason == QLatin1String("unreachable")) {
            // Merging keeps an update that is already known, so it can stay on offer beside the
            // failure text.
            appUpdate.set(AppUpdateInfo::merging(appUpdate.get(), incoming));
            updateRowAnswer.set(failedCheck(feedUnreachableText));
        } else if (incoming.reason == QLatin1String("malformed")) {
            appUpdate.set(AppUpdateInfo::merging(appUpdate.get(), incoming));
            updateRowAnswer.set(failedCheck(QStringLiteral("The update feed could not be read. Try again later.")));
        } else {
            // The incoming answer, declared in the condition above, is still in scope in these
            // later branches. It needs no merging: the two reasons for which merging would keep
            // the previous answer have been handled already.
            appUpdate.set(incoming);
            // A waiting update is shown by its banner; anything else means this is the latest.
            if (!incoming.shouldSurface())
                updateRowAnswer.set(UpdateRowAnswer{QString(),
                                                    QStringLiteral("Kiv Control ") +
                                                        services_.installation.identity.currentVersion() +
                                                        QStringLiteral(" is the latest version."),
                                                    false});
        }
        // Cleared before done runs, so that done may start another manual check.
        updateCheckInFlight.set(false);
        if (done) done();
    }));
}

void AppUpdateState::installAppUpdate() {
    // Once this succeeds, a failing step must reach abandonInstall, or the operation would stay
    // claimed. A successful install leaves it claimed on purpose of the quit that follows.
    if (!core_.tryBeginOperation()) return;
    core_.operationProgress.set(QStringLiteral("Downloading update") + status_texts::ellipsis);
    core_.notice.set(std::nullopt);
    core_.error.set(std::nullopt);
    stage();
}

// Neither install step is kept for cancelling: both must run to their end once started.
void AppUpdateState::stage() {
    HelperRequest request = versionedRequest(QStringLiteral("stage-app-update"));
    request.arguments << QStringLiteral("--live-bundle") << services_.installation.applicationFolder;
    services_.helper.run(
        request, this,
        [this](const HelperResult& result) {
            if (!result.succeeded()) return abandonInstall(result.error().errorDescription());
            // The helper declined (no update any more, feed unreadable, paused by the publisher).
            if (result.response().details.value(QStringLiteral("reason")).stringValue() != QLatin1String("staged"))
                return abandonInstall(result.response().message);
            // Reached only when the reason is "staged"; a missing reason compares unequal and
            // abandons the install too.
            apply();
        },
        [this](const QString& line) { core_.operationProgress.set(line); });
}

void AppUpdateState::apply() {
    core_.operationProgress.set(QStringLiteral("Installing") + status_texts::ellipsis);
    const AppIdentity& identity = services_.installation.identity;
    HelperRequest request(QStringList{QStringLiteral("apply-app-update"), QStringLiteral("--detach"),
                                      QStringLiteral("--live-bundle"), services_.installation.applicationFolder} +
                              identity.versionArguments(),
                          std::nullopt);
    // The copy in the support folder, which the swap leaves in place.
    request.preferStable = true;
    services_.helper.run(request, this, [this](const HelperResult& result) {
        if (!result.succeeded()) return abandonInstall(result.error().errorDescription());
        // The detached helper waits for this app to quit before it swaps the new version in.
        core_.notice.set(QStringLiteral("Installing. Control will reopen."));
        if (services_.desktop.quitApplication) services_.desktop.quitApplication();
    });
}

// The common way out of both install steps; the text is the helper's error, or its message when it
// answered but declined.
void AppUpdateState::abandonInstall(const QString& errorText) {
    core_.error.set(errorText);
    core_.operationProgress.set(std::nullopt);
    core_.endForegroundWork();
}

void AppUpdateState::startLoop() {
    loopRunning_ = true;
    // The outcome of an earlier install is asked for once per startLoop; later passes only check.
    // Each step starts from the callback of the one before, not beside it.
    nextCheck_ = services_.timers.schedule(0, this, [this] {
        completeAppUpdateIfNeeded([this] { checkForAppUpdate([this] { scheduleNextCheck(); }); });
    });
}

void AppUpdateState::stopLoop() {
    // Set before the cancelling: the callback of a loop check leads to scheduleNextCheck even when
    // the check did not succeed, and that must already see false, or it would set the timer again.
    loopRunning_ = false;
    nextCheck_.cancel();
    // The group holds a manual check as well as the loop's runs, so that is cancelled too.
    checks_.cancelAll();
}

void AppUpdateState::scheduleNextCheck() {
    if (!loopRunning_) return;
    // The wait counts from the end of a check: after one that ends at 09:00 the next starts at
    // 15:00, as 21,600 seconds are six hours.
    nextCheck_ = services_.timers.schedule(checkIntervalSeconds, this,
                                           [this] { checkForAppUpdate([this] { scheduleNextCheck(); }); });
}
