#pragma once
// What the status refresh loads after each successful status run besides the activity signals:
// the unsaved and still-live captures, and the meeting-audio watch with its desktop notifications
// (one per capture whose audio stopped or paused, replaced when its state changes, withdrawn when
// the audio returns) and the notification permission the panel hints about.

#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/json/json_value.h"
#include "models/meetings/meeting_audio_alert_ledger.h"
#include "models/meetings/meeting_audio_watch.h"
#include "platform/system/load_failure_log.h"

class CaptureHealthState final : public ModelState {
public:
    CaptureHealthState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);

    // The "items" and "stranded" entries of the last "meeting-orphans" reply.
    Published<JSONArray> orphanCaptures{*this, {}};
    Published<JSONArray> strandedCaptures{*this, {}};
    // The verdicts of the last meeting-audio watch; empty while the server is not running and
    // after a failed check.
    Published<QList<MeetingAudioWatch>> meetingAudio{*this, {}};
    // The desktop does not show this app's meeting-audio alerts; the panel then offers its settings.
    Published<bool> meetingAlertsOff{*this, false};

    // Each load calls done once it has ended, whatever the outcome; none of them fails.
    // Replaces both capture lists; a failure is shown as the error unless quiet, and empties the
    // lists when the status counts no unsaved captures.
    void loadOrphans(bool quiet, std::function<void()> done = {});
    // While the server runs, asks which live captures still receive audio (20 s limit), posts and
    // withdraws their notifications, then reads the permission while a capture is live. Only the
    // newest watch applies its answer.
    void loadMeetingAudioWatch(std::function<void()> done);
    // Asked once at start; the permission check asks again while it is undecided.
    void requestNotificationAuthorization();
    // A status refresh failed: the audio alerts are cleared and a watch answer still in flight is
    // dropped when it arrives.
    void statusRefreshFailed();

    quint64 meetingAudioGeneration() const { return meetingAudioGeneration_; }
    const MeetingAudioAlertLedger& meetingAudioLedger() const { return meetingAudioLedger_; }

    // Undecided permission is asked for again at most this often.
    static constexpr double permissionAskIntervalSeconds = 600;

private:
    void applyMeetingAudio(QList<MeetingAudioWatch> rows, std::function<void()> done);
    void loadMeetingAlertPermission(std::function<void()> done);
    void applyMeetingAlertPermission(const NotificationPermission& permission);

    const ControllerServices& services_;
    CoreState& core_;
    quint64 meetingAudioGeneration_ = 0;
    MeetingAudioAlertLedger meetingAudioLedger_;
    // On the monotonic clock: when the permission check last asked.
    std::optional<double> meetingAudioAskedAgainAt_;
    HelperCallGroup calls_;
    LoadFailureLog meetingAudioFailureLog_;
};
