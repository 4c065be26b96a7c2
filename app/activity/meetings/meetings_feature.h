#pragma once
// The Meetings section's part of the Activity window: its route flag (the detail pane shows while
// a library meeting is open, and those of the import and suggestions panes), opening, closing and
// loading library meetings and closing the two panes for the shell's calls, the library body and
// its header, the detail pane with its merged-record source links, the two panes, and the
// breadcrumb and home facts.

#include <QObject>
#include <memory>
#include <optional>

#include "activity/activity_feature.h"
#include "activity/meetings/library/meeting_library_parts.h"

class QWidget;

class MeetingsFeature final : public ActivityFeature {
public:
    explicit MeetingsFeature(ControllerModel& model, MeetingLibraryParts parts = meetingLibraryParts());
    ~MeetingsFeature() override;
    // For the window's registration.
    static ActivityFeatureFactory factory(MeetingLibraryParts parts = meetingLibraryParts());

    ActivitySection section() const override { return ActivitySection::meetings; }
    void attach(ActivityWindowHost& host) override;
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    std::optional<bool> listIsEmpty(ActivityList list) const override;
    void fillHomeFacts(ActivityHomeFacts& facts) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    void fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const override;
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost& host) override;
    QWidget* listBody(ActivityWindowHost& host) override;
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost&) override;

    // Whether the import and suggestions panes load when they appear (the window's panes do; a
    // gallery showing a held state does not).
    void setPanesLoadOnAppearance(bool loads) { panesLoadOnAppearance_ = loads; }

private:
    ControllerModel& model_;
    MeetingLibraryParts parts_;
    bool panesLoadOnAppearance_ = true;
    // The context of the connections that redraw the window.
    std::unique_ptr<QObject> watcher_;
};
