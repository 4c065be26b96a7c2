// Gallery scenes of the Meetings section.
#include "galleries/activity/meetings_pages.h"

#include <QTimeZone>

#include "activity/activity_window.h"
#include "controller/controller_model.h"
#include "models/time/clock.h"

namespace {

// Puts the activity window into fixed states of the Meetings section by writing sample data
// straight into the controller model. Galleries for a chosen day and an open meeting start from
// galleryMeetingsMonth, while the banner and search ones select the section and call
// galleryShowMeetings themselves. The section is selected first and the data written after it, so
// the sample rows are what remains. Later steps pick rows by their position in galleryMonth, so
// its order is part of the contract. The clock stands still at one instant, which keeps text that
// depends on today the same on every run.
class GalleryMeetingsClock final : public Clock {
public:
    QDateTime now() const override {
        return QDateTime(QDate(2025, 3, 18), QTime(10, 0), QTimeZone::utc());
    }
    // Uptime stands still like the date, so an interval measured between two readings of this
    // clock is zero.
    double uptime() const override { return 0; }
};

// The date has to be written as YYYY-MM-DD, because the month is cut from its front. A row without
// a session id is allowed, and the length is 42 minutes for every row.
LibraryMeeting galleryMeeting(const QString& filename, const QString& title, const QString& date, const QString& time,
                              const QString& domain, const QString& sessionId = {}) {
    LibraryMeeting meeting;
    meeting.filename = filename;
    // The first seven characters are the year and month: "2025-03-14" gives "2025-03".
    meeting.month = date.left(7);
    meeting.date = date;
    meeting.time = time;
    meeting.domain = domain;
    meeting.title = title;
    meeting.sessionId = sessionId;
    meeting.durationMinutes = 42;
    // Joins domain, month and filename, as in "work:2025-03:standup.md". The day is not part of
    // it, so two rows of one domain and month need different filenames.
    meeting.recordId = domain + QLatin1Char(':') + meeting.month + QLatin1Char(':') + filename;
    return meeting;
}

// Takes the month as YYYY-MM and appends the days. The order matters: galleryMeetingsDetail opens
// row 0, and galleryMeetingsSearch reads rows 0, 1 and 2. Two rows fall on the 14th, the day
// galleryMeetingsDay selects.
QList<LibraryMeeting> galleryMonth(const QString& month) {
    return {galleryMeeting("standup.md", "Weekly standup", month + "-14", "09:30", "work", "g2-standup"),
            galleryMeeting("pricing.md", "Pricing review with finance", month + "-14", "13:05", "sales_ops"),
            galleryMeeting("planning.md",
                           "Quarterly planning: the roadmap, the hiring plan and what we drop to make room for both",
                           month + "-10", "16:00", "work"),
            galleryMeeting("markup.md", "<b>Markup</b> stays literal", month + "-03", "11:15", "personal")};
}

// Uses the month the library state already holds, not a fixed one, so the rows belong to the month
// on show.
void galleryShowMeetings(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    const QString month = model.meetingLibrary().libraryMonth.get();
    const QList<LibraryMeeting> rows = galleryMonth(month);
    model.meetingLibrary().libraryMeetings.set(rows);
    // The days are worked out from the rows just set, so the marked days and the list agree.
    model.meetingLibrary().libraryDays.set(MeetingLibraryState::daysOfMonth({}, rows));
    model.meetingLibrary().libraryLoading.set(false);
    // The status is read, changed in one field and set back whole, which keeps its other fields.
    // The count is a library total and does not follow from the four rows.
    ServerStatus status = model.core().status.get();
    status.meetingLibraryCount = 1286;
    model.core().status.set(status);
}

// Copies title, date, time, domain and record id from the row, so the open meeting matches its
// list entry. The remaining text is the same for whichever row is passed.
LibraryMeetingDetail galleryDetail(const LibraryMeeting& row) {
    LibraryMeetingDetail detail;
    detail.title = row.title;
    detail.date = row.date;
    detail.time = row.time;
    detail.domain = row.domain;
    // Written out by hand to match the durationMinutes of 42 in galleryMeeting; change both
    // together.
    detail.duration = QStringLiteral("42 min");
    detail.source = QStringLiteral("g2");
    detail.summary = QStringLiteral(
        "The team walked through last week's releases and agreed to hold the pricing floor until the next "
        "review. Two customers asked for an export of their meeting notes; it goes on the roadmap.");
    detail.transcript = QStringLiteral(
        "Ada: Morning, everyone. Let's start with the releases.\n"
        "Grace: The export fix shipped on Thursday, no reports since.\n"
        "Ada: Good. Pricing next: finance wants the floor to stay.\n"
        "Linus: Fine by sales, as long as we review it in April.");
    detail.attendees = {QStringLiteral("Ada Lovelace"), QStringLiteral("Grace Hopper"), QStringLiteral("Linus T.")};
    detail.topics = {QStringLiteral("Releases"), QStringLiteral("Pricing floor"), QStringLiteral("Note export")};
    detail.decisions = {QStringLiteral("Keep the pricing floor until the April review")};
    // The second action has no name beside it, so the view gets one item with a name and one
    // without.
    detail.actionItems = {{QStringLiteral("Draft the export format"), QStringLiteral("Grace")},
                          {QStringLiteral("Book the April pricing review"), QString()}};
    detail.librarySource = QStringLiteral("kiv_operations");
    detail.recordId = row.recordId;
    detail.sources = {{QStringLiteral("g2"), row.sessionId, QString()}};
    return detail;
}

}  // namespace

const Clock& galleryMeetingsClock() {
    // Built on the first call and kept until the program ends, so a model may hold the reference
    // for its whole life.
    static const GalleryMeetingsClock clock;
    return clock;
}

void galleryMeetingsMonth(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    galleryShowMeetings(window);
}

void galleryMeetingsDay(ActivityWindow& window) {
    galleryMeetingsMonth(window);
    MeetingLibraryState& library = window.windowModel().meetingLibrary();
    // Joins the month and the day, so "2025-03" becomes "2025-03-14", and the two rows of that day
    // match. The rows must already be set, which galleryMeetingsMonth has done.
    library.selectLibraryDay(library.libraryMonth.get() + QStringLiteral("-14"));
}

void galleryMeetingsBanner(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    galleryShowMeetings(window);
    // The two captures carry different keys: the first has an age in hours, the second has none
    // and is marked as recovering instead.
    model.captureHealth().orphanCaptures.set(
        JSONArray{JSONObject{{"sessionId", "g2-2025-03-14-0930-standup"}, {"chunkFiles", JSONValue(6.0)},
                             {"ageHours", JSONValue(3.0)}},
                  JSONObject{{"sessionId", "g2-lunch"}, {"chunkFiles", JSONValue(2.0)}, {"recovering", JSONValue(true)}}});
    model.captureHealth().strandedCaptures.set(JSONArray{JSONObject{
        {"sessionId", "g2-live-call"}, {"idleMinutes", JSONValue(12.0)}, {"canSave", JSONValue(true)}}});
}

void galleryMeetingsSearch(ActivityWindow& window) {
    window.select(ActivitySection::meetings);
    ControllerModel& model = window.windowModel();
    galleryShowMeetings(window);
    LibrarySearchState& search = model.librarySearch();
    search.libraryQuery.set(QStringLiteral("pricing"));
    // Read back after galleryShowMeetings has filled the list, so positions 0 to 2 exist and the
    // hits refer to rows of the month.
    const QList<LibraryMeeting> rows = model.meetingLibrary().libraryMeetings.get();
    LibrarySearchHit keyword{rows.at(1), QStringLiteral("…we agreed the pricing floor stays until the next review…"),
                             QStringLiteral("keyword"), 0.9};
    LibrarySearchHit both{rows.at(2), QStringLiteral("…pricing for the new plan comes after hiring…"),
                          QStringLiteral("both"), 0.7};
    LibrarySearchHit meaning{rows.at(0), QString(), QStringLiteral("semantic"), 0.4};
    // Listed by falling score, 0.9, 0.7 and 0.4, with one hit of each match kind.
    search.librarySearchHits.set({keyword, both, meaning});
    search.librarySearching.set(false);
    search.librarySemanticAvailable.set(false);
}

void galleryMeetingsDetail(ActivityWindow& window) {
    galleryMeetingsMonth(window);
    ControllerModel& model = window.windowModel();
    const LibraryMeeting row = model.meetingLibrary().libraryMeetings.get().at(0);
    LibraryDetailState& detail = model.libraryMeetingDetail();
    window.windowState().selectedLibraryRecordID = row.id();
    // Opening comes before the detail is set and the loading flag cleared, so the sample detail is
    // the state that remains.
    detail.openLibraryMeeting(row);
    detail.libraryDetail.set(galleryDetail(row));
    detail.libraryDetailLoading.set(false);
    // The selected id above is a plain assignment, so the window is told of the change explicitly.
    window.windowStateChanged();
}
