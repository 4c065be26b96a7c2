// The Sessions section's feature.
#include "activity/sessions/sessions_feature.h"

#include "activity/activity_window_host.h"
#include "activity/sessions/session_detail_pane.h"
#include "controller/controller_model.h"
#include "models/text/markdown_plain_text.h"

// Connects the sessions state in the model to the activity window. Calls from the window go
// through perform to the list or detail state; their change signals come back through attach and
// make the host redraw, and the fill methods then copy the current values into the window's facts.
// The feature holds references and no session data of its own, so the model has to outlive it. The
// watcher object exists to tie the signal connections to the feature's lifetime.
SessionsFeature::SessionsFeature(ControllerModel& model, SessionsJobRunSource jobRuns)
    : model_(model), jobRuns_(std::move(jobRuns)), watcher_(std::make_unique<QObject>()) {}

SessionsFeature::~SessionsFeature() = default;

ActivityFeatureFactory SessionsFeature::factory(SessionsJobRunSource jobRuns) {
    // The source is captured by value, so the factory can be run later and more than once.
    return [jobRuns](ControllerModel& model) { return std::make_unique<SessionsFeature>(model, jobRuns); };
}

void SessionsFeature::attach(ActivityWindowHost& host) {
    // Opening, loading and closing a session move the route and the breadcrumb.
    const auto redraw = [&host] { host.windowStateChanged(); };
    // With the watcher as context, Qt drops both connections when the feature is destroyed. The
    // lambda holds the host by reference, so the host has to stay alive until then.
    QObject::connect(&model_.sessionDetail(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.sessionList(), &ModelState::changed, watcher_.get(), redraw);
}

void SessionsFeature::fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const {
    flags.claudeSessionRouteActive = model_.sessionDetail().claudeSessionRouteActive();
}

// Returns whether the operation belongs to this feature, not whether it succeeded. The callback
// may be empty, which finish checks for.
bool SessionsFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::openClaudeSession:
        // An id that is not in the loaded list opens nothing, yet the call still finishes and
        // counts as handled.
        for (const ClaudeSession& session : model_.sessionList().claudeSessions.get()) {
            if (session.id != call.argument) continue;
            model_.sessionDetail().openClaudeSession(session);
            break;
        }
        finish();
        return true;
    case ActivityOperation::closeClaudeSession:
        model_.sessionDetail().closeClaudeSession();
        finish();
        return true;
    case ActivityOperation::loadClaudeSessions:
        // The callback is handed to the load instead of being run here; calling finish as well
        // could run it twice.
        model_.sessionList().loadClaudeSessions(false, done);
        return true;
    default:
        return false;
    }
}

void SessionsFeature::fillHomeFacts(ActivityHomeFacts& facts) const {
    facts.claudeSessions = model_.sessionList().claudeSessions.get().size();
}

void SessionsFeature::fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const {
    const SessionDetailState& detail = model_.sessionDetail();
    // Without a loaded detail the title is left untouched. The conversion matches the one
    // sessionDetailLook uses for a detail's title.
    if (detail.claudeSessionDetail.get())
        facts.claudeSessionDetailTitle = markdown_plain_text::titleLine(detail.claudeSessionDetail.get()->title);
    if (const auto& row = model_.sessionList().openClaudeRow.get())
        facts.openClaudeRow = ActivityDetailFacts::Titled{row->id, row->title()};
    facts.claudeSessionDetailLoading = detail.claudeSessionDetailLoading.get();
}

QWidget* SessionsFeature::detailPane(ActivityContentKind kind, ActivityWindowHost&) {
    // Null tells the caller that this feature has no pane for that kind of content.
    if (kind != ActivityContentKind::claudeSession) return nullptr;
    return new SessionDetailPane(model_);
}

QWidget* SessionsFeature::listBody(ActivityWindowHost& host) { return new SessionsListView(model_, host, jobRuns_); }

std::optional<ActivitySectionHeaderArguments> SessionsFeature::listHeader(ActivityWindowHost&) {
    return sessionsHeader(model_);
}

bool SessionsFeature::listShowsFailure(const ActivityWindowState&) const {
    // While a walk of the sessions runs, the list says it is loading, not the last failure.
    const SessionListState& sessions = model_.sessionList();
    return sessions.claudeSessionsError->has_value() && !sessions.claudeSessionsLoading.get();
}
