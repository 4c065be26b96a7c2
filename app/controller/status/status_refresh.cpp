// The status cycle and its loop. A cycle's follow-up loads run one after another, so a pass of
// the loop lasts 12 seconds plus however long its cycle took.
#include "controller/status/status_refresh.h"

namespace {

constexpr double statusLimitSeconds = 45;
constexpr double loopIntervalSeconds = 12;

}  // namespace

StatusRefresh::StatusRefresh(const ControllerServices& services, CoreState& core, CaptureHealthState& captureHealth,
                             ActivitySignalsState& activitySignals, QObject* parent)
    : QObject(parent),
      services_(services),
      core_(core),
      captureHealth_(captureHealth),
      activitySignals_(activitySignals) {}

void StatusRefresh::refresh(bool quiet, std::function<void()> done) {
    if (!quiet) core_.beginForegroundWork();
    auto finish = [this, quiet, done = std::move(done)] {
        if (!quiet) core_.endForegroundWork();
        if (done) done();
    };

    const quint64 sequence = ++lastStarted_;
    HelperRequest request(QStringList{QStringLiteral("status")}, statusLimitSeconds);
    calls_.add(services_.helper.run(request, this, [this, quiet, sequence, finish](const HelperResult& result) {
        // A newer cycle has already said how the server is; this older answer would undo it.
        if (result.wasCancelled() || sequence < lastApplied_) {
            finish();
            return;
        }
        lastApplied_ = sequence;
        if (result.succeeded()) {
            applySuccess(result.response(), quiet, finish);
        } else {
            applyFailure(result.error(), quiet);
            finish();
        }
    }));
}

void StatusRefresh::applySuccess(const HelperResponse& response, bool quiet, std::function<void()> finish) {
    core_.status.setKeepingEqual(ServerStatus::decode(response.details));
    if (!core_.status->running) core_.withdrawFailureNotice();
    if (!quiet) core_.error.set(std::nullopt);
    // The captures are always loaded quietly; the activity signals are forced by a cycle someone
    // is watching and otherwise reused while they are fresh.
    captureHealth_.loadOrphans(true, [this, quiet, finish = std::move(finish)]() mutable {
        captureHealth_.loadMeetingAudioWatch([this, quiet, finish = std::move(finish)]() mutable {
            activitySignals_.loadActivitySignals(!quiet, std::move(finish));
        });
    });
}

void StatusRefresh::applyFailure(const HelperClientError& failure, bool quiet) {
    // Only the running flag is known to be wrong; the rest stays as last seen.
    ServerStatus status = core_.status.get();
    status.running = false;
    core_.status.set(std::move(status));
    core_.withdrawFailureNotice();
    captureHealth_.statusRefreshFailed();
    if (!quiet) core_.error.set(failure.errorDescription());
}

void StatusRefresh::startLoop() {
    loopRunning_ = true;
    nextPass_ = services_.timers.schedule(0, this, [this] { loopPass(false); });
}

void StatusRefresh::stopLoop() {
    loopRunning_ = false;
    nextPass_.cancel();
    calls_.cancelAll();
}

void StatusRefresh::loopPass(bool quiet) {
    refresh(quiet, [this] {
        if (!loopRunning_) return;
        nextPass_ = services_.timers.schedule(loopIntervalSeconds, this, [this] { loopPass(true); });
    });
}
