// The two loads that follow a successful status run, with their time limits and the audio watch's
// generation test, and the meeting-audio notifications and permission check the watch drives.
#include "controller/status/capture_health_state.h"

namespace {

constexpr double meetingAudioWatchLimitSeconds = 20;
const QString meetingAudioLogArea = QStringLiteral("meeting-audio");

HelperRequest requestFor(const QString& subcommand, std::optional<double> timeoutSeconds) {
    return HelperRequest(QStringList{subcommand}, timeoutSeconds);
}

// An entry that is not an array reads as an empty list, so such a reply empties what is published
// from it.
JSONArray arrayAt(const JSONObject& details, const char* key) {
    const JSONArray* elements = details.value(QLatin1String(key)).arrayValue();
    return elements ? *elements : JSONArray{};
}

}  // namespace

CaptureHealthState::CaptureHealthState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core),
      meetingAudioFailureLog_(services.desktop.log, meetingAudioLogArea, QStringLiteral("check failed: ")) {}

// A cancelled call changes neither the lists nor the error, but still calls done, because the
// status cycle waits for it before starting the audio watch.
void CaptureHealthState::loadOrphans(bool quiet, std::function<void()> done) {
    // The list can take the server a while to assemble, so the call has no limit of its own.
    calls_.add(services_.helper.run(requestFor(QStringLiteral("meeting-orphans"), std::nullopt), this,
                                    [this, quiet, done = std::move(done)](const HelperResult& result) {
                                        if (result.succeeded()) {
                                            orphanCaptures.set(arrayAt(result.response().details, "items"));
                                            strandedCaptures.set(arrayAt(result.response().details, "stranded"));
                                        } else if (!result.wasCancelled()) {
                                            if (!quiet) core_.error.set(result.error().errorDescription());
                                            // After a failure the last status decides. If it
                                            // counts 2 unsaved captures, the old lists stay on
                                            // show; if it counts 0, they would only be leftovers
                                            // and are emptied.
                                            if (core_.status->unsavedCaptures == 0) {
                                                orphanCaptures.set({});
                                                strandedCaptures.set({});
                                            }
                                        }
                                        if (done) done();
                                    }));
}

// Unlike loadOrphans, this calls done without testing it, so the caller must pass a callable one;
// the same holds for the private steps it is handed on to.
void CaptureHealthState::loadMeetingAudioWatch(std::function<void()> done) {
    // Raised before the running test, so that finding the server stopped also outdates a watch in
    // flight. If watch 4 is waiting and this call makes the generation 5, the answer to 4 fails
    // the comparison below and changes nothing.
    const quint64 generation = ++meetingAudioGeneration_;
    if (!core_.status->running) {
        // Only the published rows are emptied; the ledger is not updated, so no notification is
        // posted or withdrawn here.
        meetingAudio.set({});
        done();
        return;
    }
    calls_.add(services_.helper.run(
        requestFor(QStringLiteral("meeting-audio-watch"), meetingAudioWatchLimitSeconds), this,
        [this, generation, done = std::move(done)](const HelperResult& result) {
            // An outdated answer must still call done, or the status cycle that started it would
            // never finish and its foreground work would stay open.
            if (generation != meetingAudioGeneration_ || result.wasCancelled()) return done();
            if (!result.succeeded()) {
                // The ledger and the notifications stay: the next answer decides about them.
                meetingAudioFailureLog_.failed(core_.status.get(), result.error().errorDescription());
                meetingAudio.set({});
                return done();
            }
            meetingAudioFailureLog_.succeeded();
            applyMeetingAudio(MeetingAudioWatch::decodeList(arrayAt(result.response().details, "sessions")),
                              std::move(done));
        }));
}

// The rows are published first because the permission step at the end reads them back to see
// whether a capture is live. In between, the ledger turns the rows into two sets: notifications to
// post and notifications to withdraw.
void CaptureHealthState::applyMeetingAudio(QList<MeetingAudioWatch> rows, std::function<void()> done) {
    meetingAudio.set(rows);
    const MeetingAudioAlertUpdate update = meetingAudioLedger_.update(rows);
    MeetingAudioNotifier& notifier = services_.desktop.meetingAudioNotifier;
    for (const MeetingAudioWatch& row : update.post) notifier.post(row);
    notifier.removeDelivered(update.resolved);
    loadMeetingAlertPermission(std::move(done));
}

void CaptureHealthState::requestNotificationAuthorization() {
    services_.desktop.meetingAudioNotifier.requestAuthorization();
}

void CaptureHealthState::loadMeetingAlertPermission(std::function<void()> done) {
    // Without a live capture there is nothing to alert about, so nothing is read or asked.
    if (meetingAudio->isEmpty()) return done();
    services_.desktop.meetingAudioNotifier.alertsAllowed(
        this, [this, done = std::move(done)](const NotificationPermission& permission) {
            applyMeetingAlertPermission(permission);
            done();
        });
}

void CaptureHealthState::applyMeetingAlertPermission(const NotificationPermission& permission) {
    // Undecided permission is asked for at once the first time, then after the interval: asked at
    // uptime 1000, it is not asked again before 1600. The request made through
    // requestNotificationAuthorization does not set this time, so it does not delay the first one
    // here.
    if (permission.authorization == NotificationAuthorization::notDetermined) {
        const double now = services_.clock.uptime();
        if (!meetingAudioAskedAgainAt_ || now - *meetingAudioAskedAgainAt_ >= permissionAskIntervalSeconds) {
            meetingAudioAskedAgainAt_ = now;
            services_.desktop.meetingAudioNotifier.requestAuthorization();
        }
    }
    // Denied counts as off, and so does authorized with alerts switched off. Undecided does not,
    // so the panel gives no hint while the question is still open.
    const bool off = permission.authorization == NotificationAuthorization::denied ||
                     (permission.authorization == NotificationAuthorization::authorized && !permission.alertsOn);
    // Returning when nothing changed keeps the log to one line per change, although this runs with
    // each watch that finds a live capture.
    if (off == meetingAlertsOff.get()) return;
    services_.desktop.log.write(meetingAudioLogArea,
                                QStringLiteral("alerts %1 authorization=%2 alertsOn=%3")
                                    .arg(off ? QStringLiteral("off") : QStringLiteral("on"))
                                    .arg(static_cast<int>(permission.authorization))
                                    .arg(permission.alertsOn ? QStringLiteral("true") : QStringLiteral("false")));
    meetingAlertsOff.set(off);
}

void CaptureHealthState::statusRefreshFailed() {
    // The answer of a watch in flight now fails its generation test. Without this it could bring
    // back rows after the refresh has found the server out of reach.
    ++meetingAudioGeneration_;
    meetingAudio.set({});
}
