#pragma once
// The window the gallery's standalone scenes stand in: it keeps a state and ignores every move.

#include "activity/activity_window_host.h"
#include "activity/activity_window_state.h"

class GalleryWindowHost final : public ActivityWindowHost {
public:
    explicit GalleryWindowHost(ControllerModel& model) : model_(model) {}
    ActivityWindowState& windowState() override { return state_; }
    ControllerModel& windowModel() override { return model_; }
    void runTransition(const ActivityTransition&) override {}
    void select(ActivitySection) override {}
    void goBack() override {}
    void goHome() override {}
    void windowStateChanged() override {}

private:
    ControllerModel& model_;
    ActivityWindowState state_;
};
