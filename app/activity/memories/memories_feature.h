#pragma once
// The Memories and Threads sections' part of the Activity window: the open record's route flag,
// breadcrumb and pane, opening, closing and loading records for the shell's calls, the Threads
// record list, and the Memories surface (the bundled page, else the native pane with its four
// subviews, whose learning and knowledge loads and closes it also performs).

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

#include "activity/activity_feature.h"
#include "activity/memories/memories_pane.h"
#include "activity/memories/memories_section_rules.h"

// Hosts the bundled page at `page`; `openSection` switches the window. No view (the web module
// could not be opened) shows the native pane instead.
using MemoriesWebSurface = std::function<QWidget*(ControllerModel& model, const QUrl& page,
                                                  std::function<void(ActivitySection)> openSection)>;

struct MemoriesSurfaceParts {
    // Without one the native pane shows even when a page is bundled.
    MemoriesWebSurface web;
    MemoriesPageLookup page = memoriesBundleUrl;
};

class ContextSectionFeature final : public ActivityFeature {
public:
    ContextSectionFeature(ControllerModel& model, ActivitySection section, MemoriesSurfaceParts parts = {});
    ~ContextSectionFeature() override;
    // For the window's registration.
    static ActivityFeatureFactory memories(MemoriesSurfaceParts parts = {});
    static ActivityFeatureFactory threads();

    ActivitySection section() const override { return section_; }
    void attach(ActivityWindowHost& host) override;
    void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    std::optional<bool> listIsEmpty(ActivityList list) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    void fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const override;
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost& host) override;
    QWidget* listBody(ActivityWindowHost& host) override;

private:
    // Runs `done` once the kind's list load has ended.
    void loadRecords(const QString& kind, const std::function<void()>& done);

    ControllerModel& model_;
    ActivitySection section_;
    MemoriesSurfaceParts parts_;
    std::unique_ptr<QObject> watcher_;
};
