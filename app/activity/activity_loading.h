#pragma once
// Running the window's loads: a list of steps awaited one after another (with at most one started
// beside them and joined later), each guard tested when its step is reached, never cancelled by
// later navigation; only the window going away stops the sequence. Also the window's opening load.

#include <QList>
#include <QObject>
#include <functional>

#include "activity/activity_feature.h"

class ControllerModel;

// Who performs the window's calls and judges the steps' guards.
class ActivityOperations {
public:
    virtual ~ActivityOperations();
    // `done` runs exactly once, when the work has ended (possibly before perform returns).
    virtual void perform(const ActivityCall& call, const std::function<void()>& done) = 0;
    // The step's guards hold now.
    virtual bool stepDue(const ActivityLoadStep& step) const = 0;
};

// The features for their calls, the model for the shell's own (status, domains, opened marks).
class ActivityShellOperations final : public ActivityOperations {
public:
    ActivityShellOperations(ControllerModel& model, const ActivityFeatures& features);

    void perform(const ActivityCall& call, const std::function<void()>& done) override;
    bool stepDue(const ActivityLoadStep& step) const override;

private:
    ControllerModel& model_;
    const ActivityFeatures& features_;
};

// Runs the steps in order; stops when `context` goes away. `finished` runs after the last step.
void runActivityLoadSteps(ActivityOperations& operations, QList<ActivityLoadStep> steps, QObject* context,
                          std::function<void()> finished = {});

// The opening load: the status quietly, the sessions beside the lists that are still empty, then
// the tasks, the domains and the task domain. A model without background work loads nothing, which
// the window decides before running this.
QList<ActivityLoadStep> activityOverviewPlan();
