#pragma once
// What a feature's views may ask of the Activity window they sit in: its state, the model, and
// the moves of the shell. The window itself is the only implementation.

#include "activity/activity_navigation.h"

class ControllerModel;

class ActivityWindowHost {
public:
    virtual ~ActivityWindowHost() = default;

    virtual ActivityWindowState& windowState() = 0;
    virtual ControllerModel& windowModel() = 0;
    // Performs a move already applied to the state: its calls in order, then its loads.
    virtual void runTransition(const ActivityTransition& transition) = 0;
    virtual void select(ActivitySection section) = 0;
    virtual void goBack() = 0;
    virtual void goHome() = 0;
    // The state or a feature's model changed: draw again.
    virtual void windowStateChanged() = 0;
};
