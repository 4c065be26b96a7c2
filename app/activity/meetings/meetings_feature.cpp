// The Meetings section's feature.
#include "activity/meetings/meetings_feature.h"


#include "activity/activity_window_host.h"
#include "activity/meetings/meeting_library_body.h"
#include "controller/controller_model.h"
#include "models/meeting_month.h"

namespace {

// Finds a meeting the window names by id: the month's rows first, then the search hits.
std::optional<LibraryMeeting> meetingsFeatureRow(ControllerModel& model, const QString& id) {
    for (const LibraryMeeting& meeting : model.meetingLibrary().libraryMeetings.get())
        if (meeting.id() == id) return meeting;
    for (const LibrarySearchHit& hit : model.librarySearch().librarySearchHits.get())
        if (hit.id() == id) return hit.meeting;
    return std::nullopt;
}

}  // namespace

MeetingsFeature::MeetingsFeature(ControllerModel& model, MeetingLibraryParts parts)
    : model_(model), parts_(std::move(parts)), watcher_(std::make_unique<QObject>()) {}

MeetingsFeature::~MeetingsFeature() = default;

ActivityFeatureFactory MeetingsFeature::factory(MeetingLibraryParts parts) {
    return [parts](ControllerModel& model) { return std::make_unique<MeetingsFeature>(model, parts); };
}

void MeetingsFeature::attach(ActivityWindowHost& host) {
    // Opening, loading and closing a meeting move the route and the breadcrumb; a loaded month
    // changes the home card's count.
    const auto redraw = [&host] { host.windowStateChanged(); };
    QObject::connect(&model_.libraryMeetingDetail(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.meetingLibrary(), &ModelState::changed, watcher_.get(), redraw);
}

void MeetingsFeature::fillRouteFlags(const ActivityWindowState&, ActivityRouteFlags& flags) const {
    flags.libraryRouteActive = model_.libraryMeetingDetail().libraryRouteActive();
}

bool MeetingsFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::openLibraryMeeting:
        if (const std::optional<LibraryMeeting> meeting = meetingsFeatureRow(model_, call.argument))
            model_.libraryMeetingDetail().openLibraryMeeting(*meeting);
        finish();
        return true;
    case ActivityOperation::closeLibraryDetail:
        model_.libraryMeetingDetail().closeLibraryDetail();
        finish();
        return true;
    case ActivityOperation::loadLibraryMeetings:
        model_.meetingLibrary().loadLibraryMeetings(done);
        return true;
    default:
        return false;
    }
}

void MeetingsFeature::fillHomeFacts(ActivityHomeFacts& facts) const {
    facts.libraryMeetings = model_.meetingLibrary().libraryMeetings.get().size();
    facts.libraryMonthTitle = meeting_month::title(model_.meetingLibrary().libraryMonth.get());
}

void MeetingsFeature::fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const {
    const LibraryDetailState& detail = model_.libraryMeetingDetail();
    if (const auto& row = detail.openLibraryRow.get())
        facts.openLibraryRow = ActivityDetailFacts::Titled{row->id(), row->title};
    facts.libraryDetailLoading = detail.libraryDetailLoading.get();
}

QWidget* MeetingsFeature::detailPane(ActivityContentKind kind, ActivityWindowHost&) {
    if (kind != ActivityContentKind::libraryDetail || !parts_.detailPane) return nullptr;
    return parts_.detailPane(model_, nullptr);
}

QWidget* MeetingsFeature::listBody(ActivityWindowHost& host) {
    ActivityWindowHost* window = &host;
    return new MeetingLibraryBody(model_, parts_, [window](const LibraryMeeting& meeting) {
        window->windowState().selectedLibraryRecordID = meeting.id();
        window->windowModel().libraryMeetingDetail().openLibraryMeeting(meeting);
        window->windowStateChanged();
    });
}

std::optional<ActivitySectionHeaderArguments> MeetingsFeature::listHeader(ActivityWindowHost&) {
    return meetingsHeader(model_);
}
