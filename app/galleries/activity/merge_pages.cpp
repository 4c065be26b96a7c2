// Gallery scenes of meeting import and merge.
#include "galleries/activity/merge_pages.h"

#include "activity/activity_window.h"
#include "controller/controller_model.h"

namespace {

// Sets up the import pane, the suggestions pane and a merged meeting from JSON objects passed
// through the model's own state types. Each public function selects the Meetings section, fills
// the states it needs and then opens its pane or record. The import and suggestions functions end
// in one of two helpers, which set the open flag, clear the loading flag and announce the change,
// so they have to come last, when the data is complete. The merged meeting instead goes through
// openLibraryMeeting, and its row, merge action and undo preview are tied together by one action
// id.
void galleryMergeShowImport(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    model.meetingPanes().meetingImportOpen.set(true);
    model.meetingImport().meetingImportLoading.set(false);
    window.windowStateChanged();
}

// The counterpart for the suggestions pane. It leaves the suggestions and their state text alone,
// so the caller sets those beforehand.
void galleryMergeShowSuggestions(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    model.meetingPanes().meetingSuggestionsOpen.set(true);
    model.meetingSuggestions().meetingSuggestionsLoading.set(false);
    window.windowStateChanged();
}

// Builds one recording of a suggestion. Two values are derived: a side counts as resolved when it
// has a title, and the source follows from the kind, where "g2" gives "glasses" and any other kind
// gives "fireflies". A third kind would therefore need its own case here.
JSONObject galleryMergeSide(const QString& kind, const QString& id, const QString& title, const QString& date,
                            const QString& time, const QString& duration) {
    return {{"kind", kind},         {"id", id},     {"resolved", JSONValue(!title.isEmpty())},
            {"title", title},       {"date", date}, {"time", time},
            {"duration", duration}, {"source", kind == QLatin1String("g2") ? "glasses" : "fireflies"}};
}

}  // namespace

void galleryMergeImportKeys(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    MeetingImportActions& imports = window.windowModel().meetingImport();
    imports.meetingRecorders.set(
        {{QStringLiteral("fireflies"), QStringLiteral("Fireflies"), QStringLiteral("ai.fireflies"), true}});
    // The key state is built from JSON, with the outcome of the last check nested in an object of
    // its own.
    imports.firefliesKey.set(FirefliesKeyState(JSONObject{{"configured", JSONValue(true)},
                                                          {"source", "env"},
                                                          {"savedAt", "2025-03-17T09:12:00Z"},
                                                          {"lastCheck", JSONObject{{"state", "ok"}}}}));
    imports.firefliesKeyNote.set(QStringLiteral("Import started"));
    // The numbers fit together and should be changed together: 112 calls used and 388 remaining
    // make the cap of 500, and 14 of the 17 meetings seen are imported. The mode "imports" is
    // repeated in the engine status below.
    imports.meetingImport.set(MeetingImportState(JSONObject{
        {"state", "idle"},
        {"mode", "imports"},
        {"keyConfigured", JSONValue(true)},
        {"keepImporting", JSONValue(true)},
        {"planCap", "pro"},
        {"windowDays", JSONValue(30)},
        {"counts", JSONObject{{"imported", JSONValue(14)}, {"vendorSeen", JSONValue(17)}, {"retryable", JSONValue(1)}}},
        {"budget", JSONObject{{"calls", JSONValue(112)}, {"cap", JSONValue(500)}, {"remaining", JSONValue(388)}}},
        {"lastRun", JSONObject{{"written", JSONValue(3)}, {"finishedAt", "2025-03-18T09:40:00Z"}}}}));
    // The engine run is stamped 09:41, one minute after the import run above finished at 09:40,
    // and names the import as its trigger.
    window.windowModel().meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(
        JSONObject{{"mode", "imports"}, {"lastRun", JSONObject{{"at", "2025-03-18T09:41:00Z"}, {"trigger", "import"}}}}));
    galleryMergeShowImport(window);
}

// The import state and the engine status each carry their own routeState, so both are set to
// "route_absent". No other key is given, which leaves the remaining fields to what the two types
// do without them.
void galleryMergeImportRouteAbsent(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    model.meetingImport().meetingImport.set(MeetingImportState(JSONObject{{"routeState", "route_absent"}}));
    model.meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"routeState", "route_absent"}}));
    galleryMergeShowImport(window);
}

void galleryMergeImportPipeline(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    model.meetingImport().meetingImport.set(MeetingImportState(JSONObject{{"mode", "advise"}}));
    // The mismatch flag agrees with the two modes: the engine is on "advise" here while
    // pipelineSees reports "apply". The flag is given and not computed, so changing a mode means
    // changing it too. The counts of 4 automatic and 2 suggested repeat those of the first run,
    // and the last run carries a reason for being skipped.
    model.meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{
        {"mode", "advise"},
        {"isPipelineMac", JSONValue(true)},
        {"mismatch", JSONValue(true)},
        {"mergesRemainApplied", JSONValue(true)},
        {"pipelineSees", JSONObject{{"mode", "apply"}, {"active", JSONValue(true)}}},
        {"counts", JSONObject{{"auto", JSONValue(4)}, {"suggested", JSONValue(2)}}},
        {"firstRun", JSONObject{{"scanned", JSONValue(41)},
                                {"auto", JSONValue(4)},
                                {"suggested", JSONValue(2)},
                                {"completedAt", "2025-03-17T22:05:00Z"}}},
        {"lastRun", JSONObject{{"at", "2025-03-18T09:00:00Z"}, {"skippedReason", "capture_active"}}}}));
    // A preview of undoing several merges at once: four actions with four outputs, one of which,
    // /ops/b.md, is also listed as edited. The second argument names no action, whereas
    // galleryMergeRecord passes the id of its single one. The hash is a filler of 64 equal
    // characters.
    model.mergeActions().mergeRevertPreview.set(MergeRevertPreview::decode(
        JSONObject{{"previewHash", QString(64, QLatin1Char('e'))},
                   {"actions", JSONArray{"a_1", "a_2", "a_3", "a_4"}},
                   {"outputs", JSONArray{"/ops/a.md", "/ops/b.md", "/ops/c.md", "/ops/d.md"}},
                   {"editedOutputs", JSONArray{"/ops/b.md"}}},
        QString()));
    galleryMergeShowImport(window);
}

void galleryMergeSuggestions(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    model.meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"mode", "imports"}}));
    MeetingSuggestionsState& suggestions = model.meetingSuggestions();
    // The state text is separate from the rows: "ready" goes with a list, while
    // galleryMergeSuggestionsRouteAbsent sets "route_absent" and no rows.
    suggestions.meetingSuggestionsState.set(QStringLiteral("ready"));
    QList<MeetingSuggestion> rows;
    // One row of each kind, from the newest to the oldest. The two merge kinds have two sides, a
    // glasses recording and a Fireflies one starting a minute or two later, such as 16:00 and
    // 16:02. The split has a single side of 184 minutes and a span count of 3.
    for (const JSONObject& row : {
             JSONObject{{"id", "s_00000000000000f1"},
                        {"kind", "would_merge"},
                        {"k1", JSONValue(9)},
                        {"k2", JSONValue(4)},
                        {"at", "2025-03-18T08:00:00Z"},
                        {"sides", JSONArray{galleryMergeSide("g2", "g2-2025-03-14-0930", "Weekly standup", "2025-03-14",
                                                             "09:30", "42 minutes"),
                                            galleryMergeSide("fireflies", "01JPQ8ZK3M7VQ", "", "2025-03-14", "09:31",
                                                             "41 minutes")}}},
             JSONObject{{"id", "s_00000000000000f2"},
                        {"kind", "merge"},
                        {"k1", JSONValue(5)},
                        {"k2", JSONValue(2)},
                        {"at", "2025-03-17T16:00:00Z"},
                        {"sides", JSONArray{galleryMergeSide("g2", "g2-2025-03-13-1600", "Pricing review with finance",
                                                             "2025-03-13", "16:00", "55 minutes"),
                                            galleryMergeSide("fireflies", "01JPN2D4W8", "Pricing review", "2025-03-13",
                                                             "16:02", "53 minutes")}}},
             JSONObject{{"id", "s_00000000000000f3"},
                        {"kind", "split"},
                        {"spans", JSONValue(3)},
                        {"at", "2025-03-16T10:00:00Z"},
                        {"sides", JSONArray{galleryMergeSide("g2", "g2-2025-03-12-1300", "Offsite, afternoon block",
                                                             "2025-03-12", "13:00", "184 minutes")}}}}) {
        // A row that does not decode is left out without a message, so a mistake in the JSON above
        // shows up as a missing suggestion.
        if (const std::optional<MeetingSuggestion> suggestion = MeetingSuggestion::decode(row))
            rows.append(*suggestion);
    }
    suggestions.meetingSuggestions.set(rows);
    // Has to equal the id of a row in the list. It names the second one, the pricing review, so
    // that row is shown with its decision under way while the others are idle.
    suggestions.decidingSuggestion.set(QStringLiteral("s_00000000000000f2"));
    galleryMergeShowSuggestions(window);
}

// Sets only the state text before opening the pane; the rows and the engine status are left as
// they were.
void galleryMergeSuggestionsRouteAbsent(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    model.meetingSuggestions().meetingSuggestionsState.set(QStringLiteral("route_absent"));
    galleryMergeShowSuggestions(window);
}

void galleryMergeRecord(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    // The actionId is the link to the rest: the merge action and the undo preview below use the
    // same id, a_00000000000000e1. Changing it in one place separates the meeting's card from its
    // undo data.
    const LibraryMeeting row = *LibraryMeeting::decode(JSONObject{{"filename", "standup.md"},
                                                                  {"month", "2025-03"},
                                                                  {"date", "2025-03-14"},
                                                                  {"time", "09:30"},
                                                                  {"domain", "work"},
                                                                  {"title", "Weekly standup"},
                                                                  {"derivedKind", "merge"},
                                                                  {"actionId", "a_00000000000000e1"},
                                                                  {"durationMinutes", JSONValue(42)}});
    model.meetingLibrary().libraryMeetings.set({row});
    model.meetingLibrary().libraryLoading.set(false);
    // The list holds just the action that made this meeting, found by the id in the row.
    model.mergeActions().mergeActions.set({*MergeAction::decode(
        JSONObject{{"id", "a_00000000000000e1"}, {"tier", "auto"}, {"at", "2025-03-14 10:15"}})});
    // The only output is also the only edited one, so this undo would touch a file that was
    // changed after the merge. The last argument ties the preview to the row's action.
    model.mergeActions().mergeRevertPreview.set(MergeRevertPreview::decode(
        JSONObject{{"previewHash", QString(64, QLatin1Char('f'))},
                   {"outputs", JSONArray{"/ops/work/2025-03/standup.md"}},
                   {"editedOutputs", JSONArray{"/ops/work/2025-03/standup.md"}}},
        QStringLiteral("a_00000000000000e1")));
    LibraryDetailState& detail = model.libraryMeetingDetail();
    window.windowState().selectedLibraryRecordID = row.id();
    // Opened before the detail is set, so that the sample detail and the cleared loading flag are
    // written last.
    detail.openLibraryMeeting(row);
    // Title, date, time, domain and record id come from the row, which keeps the card and the list
    // entry in agreement. Transcript, attendees, topics and the like stay at their defaults.
    LibraryMeetingDetail loaded;
    loaded.title = row.title;
    loaded.date = row.date;
    loaded.time = row.time;
    loaded.domain = row.domain;
    loaded.summary = QStringLiteral("The team went through last week's releases and agreed on the pricing floor.");
    loaded.recordId = row.recordId;
    // The two recordings behind the merge. The glasses one carries the row's record id, the
    // Fireflies one has no record id.
    loaded.sources = {{QStringLiteral("g2"), QStringLiteral("g2-2025-03-14-0930-standup"), row.recordId},
                      {QStringLiteral("fireflies"), QStringLiteral("01JPQ8ZK3M7VQ"), QString()}};
    detail.libraryDetail.set(loaded);
    detail.libraryDetailLoading.set(false);
    // The selection was assigned directly to the window state, so the window is told once
    // everything is in place.
    window.windowStateChanged();
}
