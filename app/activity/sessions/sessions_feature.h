#pragma once
// The Sessions section's part of the Activity window: its route flag (the detail pane shows while
// a session is open), opening, closing and loading sessions for the shell's calls, the list and
// its header, the session detail pane, and the breadcrumb and home facts.

#include <QObject>
#include <memory>

#include "activity/activity_feature.h"
#include "activity/sessions/sessions_list_view.h"

class SessionsFeature final : public ActivityFeature {
public:
    SessionsFeature(ControllerModel& model, SessionsJobRunSource jobRuns = {});
    ~SessionsFeature() override;
    // For the window's registration.
    static ActivityFeatureFactory factory(SessionsJobRunSource jobRuns = {});

    ActivitySection section() const override { return ActivitySection::sessions; }
    void attach(ActivityWindowHost& host) override;
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    void fillHomeFacts(ActivityHomeFacts& facts) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    void fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const override;
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost& host) override;
    QWidget* listBody(ActivityWindowHost& host) override;
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost&) override;

private:
    ControllerModel& model_;
    SessionsJobRunSource jobRuns_;
    // The context of the connections that redraw the window.
    std::unique_ptr<QObject> watcher_;
};
