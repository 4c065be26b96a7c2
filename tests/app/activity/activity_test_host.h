#pragma once
// A stand-in for the Activity window under a view tested alone: it keeps the window state and
// records the calls and loads each move asks for, and how often the view asked for a redraw.

#include <QStringList>

#include "activity/activity_window_host.h"
#include "activity/activity_window_state.h"

class ActivityTestHost final : public ActivityWindowHost {
public:
    explicit ActivityTestHost(ControllerModel& model) : model_(model) {}

    ActivityWindowState& windowState() override { return state; }
    ControllerModel& windowModel() override { return model_; }
    void runTransition(const ActivityTransition& transition) override {
        calls << describeCalls(transition.calls);
        loads << describeLoadSteps(transition.loads);
    }
    void select(ActivitySection) override {}
    void goBack() override {}
    void goHome() override {}
    void windowStateChanged() override { ++redraws; }

    ActivityWindowState state;
    QStringList calls;
    QStringList loads;
    int redraws = 0;

private:
    ControllerModel& model_;
};
