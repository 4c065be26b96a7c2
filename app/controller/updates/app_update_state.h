#pragma once
// The application's side of keeping itself up to date through the helper: the update loop's quiet
// checks, the check the user asks for, the publisher's notices, and the install that stages the
// new version, hands the swap to a detached helper and quits. The app never downloads or replaces
// itself.

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "controller/updates/app_update_info.h"
#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"

// What the update row tells of the last check the user asked for: one answer at a time, until
// dismissed or replaced by the next check.
struct UpdateRowAnswer {
    // A headline above the text; empty for a one-line answer.
    QString title;
    QString text;
    bool failed = false;
    bool operator==(const UpdateRowAnswer&) const = default;
};

class AppUpdateState final : public ModelState {
public:
    // The preferences key of the dismissed notice identifiers.
    static inline const QString dismissedNoticesKey = QStringLiteral("dismissedNoticeIds");
    // The preferences key of the time of the last swap refusal told to the user.
    static inline const QString toldSwapRefusalKey = QStringLiteral("kiv.toldAppUpdateRefusalAt");

    // Reads the dismissed notices from the preferences.
    AppUpdateState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);

    // The last accepted answer of the update feed; idle until the first check.
    Published<AppUpdateInfo> appUpdate{*this, AppUpdateInfo{}};
    Published<QSet<QString>> dismissedNoticeIds;
    // A check the user asked for is running.
    Published<bool> updateCheckInFlight{*this, false};
    Published<std::optional<UpdateRowAnswer>> updateRowAnswer{*this, std::nullopt};

    // The update answer when its notice is complete and not dismissed.
    std::optional<AppUpdateInfo> visibleNotice() const;
    // Hides the notice for good, across launches.
    void dismissNotice(const QString& noticeId);

    // Settles a swap that the previous run left. A swap the helper refused once this app had quit
    // is told in `updateRowAnswer`, once (its time is kept in the preferences).
    void completeAppUpdateIfNeeded(std::function<void()> done = {});
    // The quiet check: a failure changes nothing and shows nothing.
    void checkForAppUpdate(std::function<void()> done = {});
    // The check the user asked for: at most one at a time, bounded by the feed's own time limit,
    // its outcome in `updateRowAnswer` (none when the update banner shows the update).
    void checkForAppUpdateManually(std::function<void()> done = {});
    void dismissUpdateRowAnswer() { updateRowAnswer.set(std::nullopt); }
    // Stages the listed update and hands it to a detached helper that swaps it in once the app
    // has quit. Ignored while other foreground work runs.
    void installAppUpdate();

    // Completes a pending swap and checks at once, on the next turn of the event loop; then
    // checks again six hours after each check has ended.
    void startLoop();
    // Ends the loop and stops the helpers it is waiting on.
    void stopLoop();

private:
    HelperRequest versionedRequest(const QString& subcommand,
                                   std::optional<double> timeoutSeconds = std::nullopt) const;
    void tellSwapRefusal(const JSONObject& refusal);
    void scheduleNextCheck();
    void stage();
    void apply();
    void abandonInstall(const QString& errorText);

    const ControllerServices& services_;
    CoreState& core_;
    bool loopRunning_ = false;
    TimerHandle nextCheck_;
    HelperCallGroup checks_;
};
