#pragma once
// The one path by which the control panel runs a helper command that changes the server or
// reports on it: one at a time, its feedback in the shared state, what the reply says about the
// server applied at once, and a quiet status refresh at the end.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/status/status_refresh.h"
#include "helper_client/helper_request.h"

class OperationRunner final : public QObject {
public:
    // Work to finish before the closing refresh; it calls its argument when it is done.
    using FollowUp = std::function<void(std::function<void()> done)>;

    // The server version that installing the current managed release asks for.
    static inline const QString managedServerInstallVersion = QStringLiteral("latest");
    // How long a command refused for the operation lock is tried again, and how often.
    static constexpr double lockWaitSeconds = 5;
    static constexpr double lockRetrySeconds = 0.25;
    // The notice of a report put on the clipboard.
    static inline const QString reportCopiedNotice = QStringLiteral("Redacted report copied");
    // The helper's own line for a copied pairing token, which becomes the notice.
    static inline const QString tokenCopiedNotice = QStringLiteral("Pairing token copied for 60 seconds");
    // How long the helper keeps the token's copy, where its reply names no expiry.
    static constexpr double tokenCopySeconds = 60;

    OperationRunner(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                    QObject* parent = nullptr);

    // Runs the helper with the command and its arguments, with no time limit. Ignored, without a
    // word, while other foreground work runs. Returns at once; the outcome reaches the user through
    // notice, error (or the meetings library guidance), and the progress line while it runs. A run
    // refused because another helper run holds the operation lock (the minute's recovery check
    // takes it for a moment) is run again once it may be free, for up to lockWaitSeconds; only a
    // lock held longer reaches the user, in the words of the failure gate.
    void perform(const QString& command, const QStringList& arguments = {});
    // "install --version latest": the current managed release.
    void installCurrentRelease();
    // "adopt --version latest": a recognised legacy server becomes a managed installation.
    void installLatestManagedFromLegacy();

    // After a successful command, reload what it changed before the closing refresh.
    void addSuccessFollowUp(const QString& command, FollowUp followUp);

private:
    // One run of the request; a lock refusal before `lockWaitEndsAt` (the clock's uptime) runs it again.
    void run(const QString& command, const HelperRequest& request, double lockWaitEndsAt);
    void applySuccess(const QString& command, const HelperResponse& response);
    void applyFailure(const QString& command, const HelperClientError& failure);
    void finish();
    // The token's copy leaves the clipboard at the expiry the reply names; its notice goes with it.
    void endTokenNoticeWithTheCopy(const JSONObject& details);

    const ControllerServices& services_;
    CoreState& core_;
    StatusRefresh& statusRefresh_;
    QMap<QString, FollowUp> successFollowUps_;
    // The end of the latest token copy's notice; a later copy replaces it.
    TimerHandle tokenNoticeEnd_;
};
