#pragma once
// Keeps the app's picture of the local server current: one status cycle (the "status" run and,
// after a success, the capture-health loads), and the loop that runs it at once and then 12
// seconds after each cycle has ended.

#include <QObject>
#include <functional>

#include "controller/status/activity_signals_state.h"
#include "controller/status/capture_health_state.h"
#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"

class StatusRefresh final : public QObject {
public:
    StatusRefresh(const ControllerServices& services, CoreState& core, CaptureHealthState& captureHealth,
                  ActivitySignalsState& activitySignals, QObject* parent = nullptr);

    // One status cycle; done runs when it has ended. A refresh that is not quiet counts as
    // foreground work while it runs, clears the error when it succeeds and shows it when it fails;
    // a quiet one touches neither. Refreshes may overlap: the answer of the one started last
    // wins, and an older answer arriving after it is dropped.
    void refresh(bool quiet = false, std::function<void()> done = {});

    // The first cycle (not quiet) runs on the next turn of the event loop, after the caller has
    // returned; every later one is quiet.
    void startLoop();
    // Ends the loop and stops the helpers it is waiting on.
    void stopLoop();

private:
    void loopPass(bool quiet);
    void applySuccess(const HelperResponse& response, bool quiet, std::function<void()> finish);
    void applyFailure(const HelperClientError& failure, bool quiet);

    const ControllerServices& services_;
    CoreState& core_;
    CaptureHealthState& captureHealth_;
    ActivitySignalsState& activitySignals_;
    quint64 lastStarted_ = 0;
    quint64 lastApplied_ = 0;
    bool loopRunning_ = false;
    TimerHandle nextPass_;
    HelperCallGroup calls_;
};
