// Gallery scenes of the Meetings section.
#include "activity/gallery/meetings_pages.h"

#include "activity/activity_window.h"
#include "controller/controller_model.h"

namespace {

// Expects the date as year-month-day with two-digit month and day, since the month key is cut from
// its first seven characters: "2025-03-14" gives "2025-03". The session id is optional and left
// out for most samples.
LibraryMeeting galleryMeeting(const QString& filename, const QString& title, const QString& date, const QString& time,
                              const QString& domain, const QString& sessionId = {}) {
    LibraryMeeting meeting;
    meeting.filename = filename;
    meeting.month = date.left(7);
    meeting.date = date;
    meeting.time = time;
    meeting.domain = domain;
    meeting.title = title;
    meeting.sessionId = sessionId;
    meeting.durationMinutes = 42;
    // Joins domain, month and file name, for example "work:2025-03:standup.md".
    meeting.recordId = domain + QLatin1Char(':') + meeting.month + QLatin1Char(':') + filename;
    return meeting;
}

// The order matters: the search scene picks its hits from these rows by index. Two meetings share
// the 14th, and the days used exist in every month. The other titles test a long text and one with
// tags that must be shown as typed.
QList<LibraryMeeting> galleryMonth(const QString& month) {
    return {galleryMeeting("standup.md", "Weekly standup", month + "-14", "09:30", "work", "g2-standup"),
            galleryMeeting("pricing.md", "Pricing review with finance", month + "-14", "13:05", "sales_ops"),
            galleryMeeting("planning.md",
                           "Quarterly planning: the roadmap, the hiring plan and what we drop to make room for both",
                           month + "-10", "16:00", "work"),
            galleryMeeting("markup.md", "<b>Markup</b> stays literal", month + "-03", "11:15", "personal")};
}

// Puts the sample rows where a helper's answer would land, for whichever month the model is
// already on. The calendar's days are derived from the same rows, so dots and list agree. Callers
// select the section first.
void galleryShowMeetings(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    const QString month = model.meetingLibrary().libraryMonth.get();
    const QList<LibraryMeeting> rows = galleryMonth(month);
    model.meetingLibrary().libraryMeetings.set(rows);
    model.meetingLibrary().libraryDays.set(MeetingLibraryState::daysOfMonth({}, rows));
    model.meetingLibrary().libraryLoading.set(false);
}

}  // namespace

void galleryMeetingsMonth(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    galleryShowMeetings(window);
    // Two different captures: one with an age in hours, one marked as recovering and without an
    // age.
    model.captureHealth().orphanCaptures.set(
        JSONArray{JSONObject{{"sessionId", "g2-2025-03-14-0930-standup"}, {"chunkFiles", JSONValue(6.0)},
                             {"ageHours", JSONValue(3.0)}},
                  JSONObject{{"sessionId", "g2-lunch"}, {"chunkFiles", JSONValue(2.0)}, {"recovering", JSONValue(true)}}});
    // A third capture in a list of its own, idle for 12 minutes and marked as one that can be
    // saved.
    model.captureHealth().strandedCaptures.set(JSONArray{JSONObject{
        {"sessionId", "g2-live-call"}, {"idleMinutes", JSONValue(12.0)}, {"canSave", JSONValue(true)}}});
}

void galleryMeetingsSearch(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    galleryShowMeetings(window);
    LibrarySearchState& search = model.librarySearch();
    search.libraryQuery.set(QStringLiteral("pricing"));
    // Read back from the model, so galleryShowMeetings must have run before this. Index 1 is the
    // pricing review, 2 the quarterly planning and 0 the standup.
    const QList<LibraryMeeting> rows = model.meetingLibrary().libraryMeetings.get();
    LibrarySearchHit keyword{rows.at(1), QStringLiteral("…we agreed the pricing floor stays until the next review…"),
                             QStringLiteral("keyword"), 0.9};
    LibrarySearchHit both{rows.at(2), QStringLiteral("…pricing for the new plan comes after hiring…"),
                          QStringLiteral("both"), 0.7};
    LibrarySearchHit meaning{rows.at(0), QString(), QStringLiteral("semantic"), 0.4};
    // One hit of each kind, listed by falling score: 0.9, 0.7, 0.4.
    search.librarySearchHits.set({keyword, both, meaning});
    search.librarySearching.set(false);
    search.librarySemanticAvailable.set(false);
}
