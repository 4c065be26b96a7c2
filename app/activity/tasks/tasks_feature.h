#pragma once
// The Tasks section's part of the Activity window: the loads the shell asks for (the list, always
// forced, and the capture domain's reconciliation), the home card's count, the list body with its
// header, and the detail sheet's layer over the whole list. The section's actions and the sheet's
// copy of its task live as long as the window.

#include <QObject>
#include <memory>

#include "activity/activity_feature.h"
#include "controller/core/model_state.h"

class TaskActions;

class TasksFeature final : public ActivityFeature {
public:
    explicit TasksFeature(ControllerModel& model);
    ~TasksFeature() override;
    // For the window's registration.
    static ActivityFeatureFactory factory();

    ActivitySection section() const override { return ActivitySection::tasks; }
    void attach(ActivityWindowHost& host) override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    std::optional<bool> listIsEmpty(ActivityList list) const override;
    void fillHomeFacts(ActivityHomeFacts& facts) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    QWidget* listBody(ActivityWindowHost& host) override;
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost& host) override;
    QWidget* listOverlay(ActivityWindowHost& host) override;

    // Null until the window attaches.
    TaskActions* actions() const { return actions_.get(); }

private:
    ControllerModel& model_;
    std::unique_ptr<TaskActions> actions_;
    // The context of the connections that redraw the window.
    std::unique_ptr<QObject> watcher_;
    PublishedSubscription domainFollower_;
};
