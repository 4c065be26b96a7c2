#pragma once
// The state every part of the app shares: the server status, the doctor rows, and the feedback of
// the running foreground work (busy, its progress line, the latest notice and error).

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "controller/core/doctor_check.h"
#include "controller/core/model_state.h"
#include "models/status/activity_section.h"
#include "models/status/server_status.h"

// The latest informational line and whether it tells of a failure, so that it is drawn as one.
struct CoreNotice {
    // A plain text is the success line most operations post.
    CoreNotice(QString line, bool tellsFailure = false) : text(std::move(line)), failure(tellsFailure) {}
    static CoreNotice failed(QString line) { return CoreNotice(std::move(line), true); }

    QString text;
    bool failure = false;

    bool operator==(const CoreNotice&) const = default;
    // The line reads as this text, whatever its tone.
    bool operator==(const QString& line) const { return text == line; }
};

class CoreState final : public ModelState {
public:
    explicit CoreState(QObject* parent = nullptr);

    // The last server status known to the app.
    Published<ServerStatus> status{*this, ServerStatus{}};
    // The rows of the last successful doctor run.
    Published<QList<DoctorCheck>> doctorChecks{*this, {}};
    // The progress line of the running foreground operation.
    Published<std::optional<QString>> operationProgress{*this, std::nullopt};
    // The latest informational message, or the failure a refresh the user watched met.
    Published<std::optional<CoreNotice>> notice{*this, std::nullopt};
    // A failure notice tells what a running server answered: once the server is down it is false.
    void withdrawFailureNotice();
    // The notice now shown tells of the server in its present state (an operation's outcome, tied
    // once the operation has ended): the first status to find the server in another state, a change
    // made in a terminal or outside the app, withdraws it. A notice set later is tied to nothing.
    void tieNoticeToServerState();
    // The error shown as an alert; the alert clears it when dismissed.
    Published<std::optional<QString>> error{*this, std::nullopt};
    // Shown in place of the error after a failed choice of the meetings library folder.
    Published<std::optional<QString>> meetingLibraryGuidance{*this, std::nullopt};
    // The section at which the Activity window is to open next.
    Published<std::optional<ActivitySection>> activityOpenSection{*this, std::nullopt};
    // The coding session the Activity window is to open next.
    Published<std::optional<QString>> activityOpenSessionID{*this, std::nullopt};
    // One transient confirmation line shared by the detail panes' copy actions.
    Published<std::optional<QString>> copyNote{*this, std::nullopt};

    // Foreground work is running: an operation, an app update install or a refresh the user
    // watches. The controls that would start another operation are disabled meanwhile.
    bool busy() const { return busy_.get(); }

    // Foreground work is counted, so that a visible refresh finishing in the middle of an
    // operation does not clear busy and let a second operation start beside the first.
    // An operation starts only when nothing else runs: false, and nothing changes, when busy.
    bool tryBeginOperation();
    // A visible refresh joins whatever runs.
    void beginForegroundWork();
    void endForegroundWork();

private:
    void publishBusy();

    int foregroundWork_ = 0;
    Published<bool> busy_{*this, false};
    // The runtime state the notice was tied to, while it is.
    std::optional<QString> noticeState_;
    PublishedSubscription noticeFollowing_;
    PublishedSubscription statusFollowing_;
};
