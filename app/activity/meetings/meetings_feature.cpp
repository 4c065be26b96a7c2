// The Meetings section's feature.
#include "activity/meetings/meetings_feature.h"


#include "activity/activity_window_host.h"
#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/merge/import_pane.h"
#include "activity/meetings/merge/suggestions_pane.h"
#include "controller/controller_model.h"
#include "models/time/meeting_month.h"

namespace {

// Finds a meeting the window names by id: the month's rows first, then the search hits.
std::optional<LibraryMeeting> meetingsFeatureRow(ControllerModel& model, const QString& id) {
    // Returns a copy. When an id is in both lists, the month's row wins over the search hit.
    for (const LibraryMeeting& meeting : model.meetingLibrary().libraryMeetings.get())
        if (meeting.id() == id) return meeting;
    for (const LibrarySearchHit& hit : model.librarySearch().librarySearchHits.get())
        if (hit.id() == id) return hit.meeting;
    return std::nullopt;
}

// A source link of a merged record: the loaded month's record of that source, else a G2
// recording's speaker review, else nothing.
void meetingsFeatureOpenSource(ActivityWindowHost& host, const LibraryMeetingSource& source) {
    // Only the ids of the loaded month are offered as targets, so a record from another month is
    // not found through this list.
    QList<LibraryMeetingRef> month;
    for (const LibraryMeeting& meeting : host.windowModel().meetingLibrary().libraryMeetings.get())
        month.append({meeting.id(), meeting.recordId});
    const ActivityTransition link =
        activityOpenLibrarySource(host.windowState(), {source.kind, source.sourceId, source.recordId}, month);
    host.runTransition(link);
}

}  // namespace

// The fallbacks below capture the model, not the feature. Copies of the parts can therefore
// outlive the feature, but not the model.
MeetingsFeature::MeetingsFeature(ControllerModel& model, MeetingLibraryParts parts)
    : model_(model), parts_(std::move(parts)), watcher_(std::make_unique<QObject>()) {
    // The library's places for the merge engine, unless the caller filled them.
    if (!parts_.loadEngineStatus)
        parts_.loadEngineStatus = [&model] { model.meetingEngine().loadMeetingEngineStatus(); };
    // The count is read at each call, so a toolbar sync picks up the engine's latest status.
    if (!parts_.suggestedMerges)
        parts_.suggestedMerges = [&model] { return model.meetingEngine().meetingEngineStatus->suggested; };
}

MeetingsFeature::~MeetingsFeature() = default;

ActivityFeatureFactory MeetingsFeature::factory(MeetingLibraryParts parts) {
    // The factory keeps its own copy of the parts and copies it again for each feature. Fallbacks
    // bound to one model therefore never reach a feature made for another.
    return [parts](ControllerModel& model) { return std::make_unique<MeetingsFeature>(model, parts); };
}

void MeetingsFeature::attach(ActivityWindowHost& host) {
    // Opening, loading and closing a meeting move the route and the breadcrumb; a loaded month
    // changes the home card's count.
    const auto redraw = [&host] { host.windowStateChanged(); };
    // watcher_ is the context of these connections, so they end when it is destroyed with the
    // feature. The host is held by reference and must live at least that long.
    QObject::connect(&model_.libraryMeetingDetail(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.meetingLibrary(), &ModelState::changed, watcher_.get(), redraw);
    // The import and suggestions routes follow their pane flags, loads and errors.
    QObject::connect(&model_.meetingPanes(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.meetingImport(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.meetingSuggestions(), &ModelState::changed, watcher_.get(), redraw);
}

// Sets only these three flags and leaves the others as the caller passed them.
void MeetingsFeature::fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const {
    flags.libraryRouteActive = model_.libraryMeetingDetail().libraryRouteActive();
    flags.meetingImportRouteActive = model_.meetingImport().meetingImportRouteActive();
    flags.meetingSuggestionsRouteActive = model_.meetingSuggestions().meetingSuggestionsRouteActive();
}

// The result says whether the operation belongs to this feature, not whether it had an effect. On
// false, done has not been called.
bool MeetingsFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::openLibraryMeeting:
        // An id found in neither list opens nothing, yet the call still finishes and counts as
        // handled.
        if (const std::optional<LibraryMeeting> meeting = meetingsFeatureRow(model_, call.argument))
            model_.libraryMeetingDetail().openLibraryMeeting(*meeting);
        finish();
        return true;
    case ActivityOperation::closeLibraryDetail:
        model_.libraryMeetingDetail().closeLibraryDetail();
        finish();
        return true;
    case ActivityOperation::closeMeetingImport:
        model_.meetingImport().closeMeetingImport();
        finish();
        return true;
    case ActivityOperation::closeMeetingSuggestions:
        model_.meetingSuggestions().closeMeetingSuggestions();
        finish();
        return true;
    case ActivityOperation::loadLibraryMeetings:
        // done is handed to the load instead of being run here through finish(), so the caller is
        // not told of completion merely because the load was started.
        model_.meetingLibrary().loadLibraryMeetings(done);
        return true;
    default:
        return false;
    }
}

std::optional<bool> MeetingsFeature::listIsEmpty(ActivityList list) const {
    // nullopt means the list is not this feature's, which differs from false, a list with rows.
    if (list != ActivityList::libraryMeetings) return std::nullopt;
    return model_.meetingLibrary().libraryMeetings.get().isEmpty();
}

void MeetingsFeature::fillHomeFacts(ActivityHomeFacts& facts) const {
    // Counts every loaded row of the month; a chosen day does not narrow it here.
    facts.libraryMeetings = model_.meetingLibrary().libraryMeetings.get().size();
    facts.libraryMonthTitle = meeting_month::title(model_.meetingLibrary().libraryMonth.get());
}

void MeetingsFeature::fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const {
    const LibraryDetailState& detail = model_.libraryMeetingDetail();
    // With no meeting open, openLibraryRow is left untouched rather than cleared.
    if (const auto& row = detail.openLibraryRow.get())
        facts.openLibraryRow = ActivityDetailFacts::Titled{row->id(), row->title};
    facts.libraryDetailLoading = detail.libraryDetailLoading.get();
}

// Panes are created without a parent, so the caller takes ownership. Null means that this feature
// has no pane for the kind, or that the parts supply none.
QWidget* MeetingsFeature::detailPane(ActivityContentKind kind, ActivityWindowHost& host) {
    switch (kind) {
    case ActivityContentKind::libraryDetail: {
        if (!parts_.detailPane) return nullptr;
        QWidget* pane = parts_.detailPane(model_, nullptr);
        ActivityWindowHost* window = &host;
        // The parts may supply some other widget, or null. The cast then fails, and the pane is
        // returned without the handler for source links.
        if (auto* detail = qobject_cast<MeetingDetailPane*>(pane))
            detail->setOnOpenSource(
                [window](const LibraryMeetingSource& source) { meetingsFeatureOpenSource(*window, source); });
        return pane;
    }
    case ActivityContentKind::meetingImport: return new MeetingImportPane(model_, panesLoadOnAppearance_);
    case ActivityContentKind::meetingSuggestions: return new MeetingSuggestionsPane(model_, panesLoadOnAppearance_);
    default: return nullptr;
    }
}

// Completes a copy of the parts, because the default openers need a window and parts_ is not tied
// to one. The callbacks keep a pointer to the host, so it must outlive the body.
QWidget* MeetingsFeature::listBody(ActivityWindowHost& host) {
    ActivityWindowHost* window = &host;
    // The toolbar's panes replace an open meeting, so the window forgets its selection too.
    MeetingLibraryParts parts = parts_;
    // The selection is cleared before the pane opens, so a redraw set off by the opening itself
    // already sees no selected meeting. The final call redraws with both changes in place.
    const auto openPane = [window](const std::function<void()>& open) {
        window->windowState().selectedLibraryRecordID.reset();
        open();
        window->windowStateChanged();
    };
    if (!parts.openImport)
        parts.openImport = [openPane, window] {
            openPane([window] { window->windowModel().meetingImport().openMeetingImport(); });
        };
    if (!parts.openSuggestions)
        parts.openSuggestions = [openPane, window] {
            openPane([window] { window->windowModel().meetingSuggestions().openMeetingSuggestions(); });
        };
    // The same order applies to a clicked meeting: its id is selected first, then it is opened,
    // then the window is told.
    return new MeetingLibraryBody(model_, parts, [window](const LibraryMeeting& meeting) {
        window->windowState().selectedLibraryRecordID = meeting.id();
        window->windowModel().libraryMeetingDetail().openLibraryMeeting(meeting);
        window->windowStateChanged();
    });
}

std::optional<ActivitySectionHeaderArguments> MeetingsFeature::listHeader(ActivityWindowHost&) {
    return meetingsHeader(model_);
}

bool MeetingsFeature::listShowsFailure(const ActivityWindowState&) const {
    // An error counts by being present, even when its text is empty.
    return model_.meetingLibrary().libraryError->has_value();
}
