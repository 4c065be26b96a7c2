#pragma once
// How a section's feature joins the Activity window: it registers an ActivityFeature, and the
// shell asks it, and only it, about its section: its route flags, the model calls and loads it
// performs, its share of the home metrics and detail titles, its panes and list body, and keyed
// window tasks. A section without a registered feature keeps its flags false, its calls and loads
// are skipped, its home card stays on its "—" row and its list is the shell's empty state.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "activity/activity_cells.h"
#include "activity/activity_figures.h"
#include "activity/activity_navigation.h"

class ControllerModel;
class QWidget;
class ActivityWindowHost;

class ActivityFeature {
public:
    virtual ~ActivityFeature();

    // The section whose list body this feature draws.
    virtual ActivitySection section() const = 0;
    // The window this feature serves, once it is built: a feature whose model changes move the
    // window's route asks it to draw again.
    virtual void attach(ActivityWindowHost&) {}

    // Sets the route flags and lookups this feature owns.
    virtual void fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags&) const {}
    // Performs the call when it is this feature's: false otherwise. `done` runs once the work the
    // call starts has ended (at once for a call that waits for nothing).
    virtual bool perform(const ActivityCall&, const std::function<void()>& /*done*/) { return false; }
    // Whether the model list is empty; absent when the list is not this feature's.
    virtual std::optional<bool> listIsEmpty(ActivityList) const { return std::nullopt; }
    virtual void fillHomeFacts(ActivityHomeFacts&) const {}
    // Whether the section's list shows a load that failed (the server down, a route that answered
    // 500), or a failure the poll of the sections' routes found while the rows stand, which a load
    // made now may mend or say: while the section is shown and the server runs, the window loads it
    // again at each status tick. An empty list's answer is not a failure.
    virtual bool listShowsFailure(const ActivityWindowState&) const { return false; }
    virtual void fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts&) const {}
    // The coding session a launch request names, as the pet finds it: its id, or absent.
    virtual std::optional<QString> petSession(const QString& /*sessionID*/) const { return std::nullopt; }
    // The next meeting that still needs names after the given one, wrapping; absent when none.
    virtual std::optional<QString> nextUnnamedReview(const QString& /*afterSessionID*/) const { return std::nullopt; }
    // True while a held-naming review is due (the overlay shows its review sheet).
    virtual bool heldNamingShowReview() const { return false; }
    // True while a held-voice command runs: the overlay's scrim does not close it.
    virtual bool heldVoiceBusy() const { return false; }

    // The pane of a detail row this feature owns, built for the window; null when not its own.
    virtual QWidget* detailPane(ActivityContentKind, ActivityWindowHost&) { return nullptr; }
    // The section's list below its header; null leaves the shell's empty state.
    virtual QWidget* listBody(ActivityWindowHost&) { return nullptr; }
    // The section list's header; absent: none (the Memories surface never has one).
    virtual std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost&) { return std::nullopt; }
    // A view laid over the whole list (the task detail card); null: none.
    virtual QWidget* listOverlay(ActivityWindowHost&) { return nullptr; }
    // A sheet for the held-naming overlay's card; null when not this feature's.
    virtual QWidget* heldNamingSheet(ActivityWindowHost&) { return nullptr; }

    // A window task restarted whenever its key changes (the Speakers peek is one); empty: none.
    virtual QString windowTaskKey(const ActivityWindowState&) const { return {}; }
    virtual void restartWindowTask(const ActivityWindowState&) {}
};

// Makes a feature for one window; called once per opened window, so each window has its own.
using ActivityFeatureFactory = std::function<std::unique_ptr<ActivityFeature>(ControllerModel&)>;

// The features of one window, asked in registration order.
class ActivityFeatures {
public:
    ActivityFeatures() = default;
    explicit ActivityFeatures(std::vector<std::unique_ptr<ActivityFeature>> features);
    static ActivityFeatures make(const QList<ActivityFeatureFactory>& factories, ControllerModel& model);

    void add(std::unique_ptr<ActivityFeature> feature);
    ActivityFeature* forSection(ActivitySection section) const;
    const std::vector<std::unique_ptr<ActivityFeature>>& all() const { return features_; }

    ActivityRouteFlags routeFlags(const ActivityWindowState& state) const;
    ActivityDetailFacts detailFacts(const ActivityWindowState& state) const;
    // The status comes from the model; the lists from the features.
    ActivityHomeFacts homeFacts(const ServerStatus& status) const;
    // The first feature that performs the call; false (and `done` already run) when none does.
    bool perform(const ActivityCall& call, const std::function<void()>& done) const;
    std::optional<bool> listIsEmpty(ActivityList list) const;
    std::optional<QString> petSession(const QString& sessionID) const;
    std::optional<QString> nextUnnamedReview(const QString& afterSessionID) const;
    bool heldNamingShowReview() const;
    bool heldVoiceBusy() const;

private:
    std::vector<std::unique_ptr<ActivityFeature>> features_;
};
