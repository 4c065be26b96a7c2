#pragma once
// A stand-in for the Activity window under the learning and knowledge views: it keeps the window
// state, applies each move's state change and records the calls the move asks for.

#include <QStringList>

#include "activity/activity_window_host.h"
#include "activity/activity_window_state.h"

class LearningTestHost final : public ActivityWindowHost {
public:
    explicit LearningTestHost(ControllerModel& model) : model_(model) {}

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
