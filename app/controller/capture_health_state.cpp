// The two loads that follow a successful status run, with their time limits and the audio watch's
// generation test.
#include "controller/capture_health_state.h"

namespace {

// Loads the orphaned and stranded captures and the meeting audio sessions through helper runs and
// puts the answers into observable fields. Each completion calls done on success, failure and
// cancellation alike, so whoever waits for a load can go on. The audio watch also numbers its
// loads: a newer load or a failed status refresh raises the number, and an older answer then
// leaves the field alone.
constexpr double meetingAudioWatchLimitSeconds = 20;

HelperRequest requestFor(const QString& subcommand, std::optional<double> timeoutSeconds) {
    HelperRequest request;
    request.arguments = QStringList{subcommand};
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

// A missing key or a value that is not an array gives an empty array, so a successful answer
// without the list clears the old rows.
JSONArray arrayAt(const JSONObject& details, const char* key) {
    const JSONArray* elements = details.value(QLatin1String(key)).arrayValue();
    return elements ? *elements : JSONArray{};
}

}  // namespace

CaptureHealthState::CaptureHealthState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core) {}

void CaptureHealthState::loadOrphans(bool quiet, std::function<void()> done) {
    // The list can take the server a while to assemble, so the call has no limit of its own.
    calls_.add(services_.helper.run(requestFor(QStringLiteral("meeting-orphans"), std::nullopt), this,
                                    [this, quiet, done = std::move(done)](const HelperResult& result) {
                                        if (result.succeeded()) {
                                            orphanCaptures.set(arrayAt(result.response().details, "items"));
                                            strandedCaptures.set(arrayAt(result.response().details, "stranded"));
                                        } else if (!result.wasCancelled()) {
                                            // Quiet holds back only the message; the lists below
                                            // are treated the same either way.
                                            if (!quiet) core_.error.set(result.error().errorDescription());
                                            // After a failure the old rows stay while the status
                                            // still counts unsaved captures, say 2; at 0 they have
                                            // nothing behind them and are cleared.
                                            if (core_.status->unsavedCaptures == 0) {
                                                orphanCaptures.set({});
                                                strandedCaptures.set({});
                                            }
                                        }
                                        done();
                                    }));
}

void CaptureHealthState::loadMeetingAudioWatch(std::function<void()> done) {
    // The number rises before the running test, so a stopped server also outdates a load still
    // under way. If load 1 answers after load 2 has begun, 1 no longer equals 2 and its answer is
    // dropped.
    const quint64 generation = ++meetingAudioGeneration_;
    if (!core_.status->running) {
        meetingAudio.set({});
        done();
        return;
    }
    calls_.add(services_.helper.run(
        requestFor(QStringLiteral("meeting-audio-watch"), meetingAudioWatchLimitSeconds), this,
        [this, generation, done = std::move(done)](const HelperResult& result) {
            if (generation == meetingAudioGeneration_ && !result.wasCancelled()) {
                if (result.succeeded()) {
                    meetingAudio.set(arrayAt(result.response().details, "sessions"));
                } else {
                    services_.desktop.log.write(QStringLiteral("meeting-audio"),
                                                QStringLiteral("check failed: ") + result.error().errorDescription());
                    meetingAudio.set({});
                }
            }
            // This stands outside the generation test because an outdated load still has a caller
            // waiting for it.
            done();
        }));
}

void CaptureHealthState::statusRefreshFailed() {
    // Without this step a load still under way could fill the field again after it was cleared.
    ++meetingAudioGeneration_;
    meetingAudio.set({});
}
