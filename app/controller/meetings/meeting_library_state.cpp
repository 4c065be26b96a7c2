// Loading the library's month and narrowing it by day and domain.
#include "controller/meetings/meeting_library_state.h"

#include <QMap>

namespace {

// Fetches one month of meetings through the helper and narrows the rows held in memory by day and
// domain. Each load takes a fresh id, and an answer whose id is no longer the newest changes no
// property. An applied answer fills the rows, then the days, then may choose today, because each
// step reads what the one before stored. Picking a day filters the rows already loaded, while
// shifting the month clears the day and loads again.
const QString monthRowLimit = QStringLiteral("200");

}  // namespace

// The month comes from the parameter, not from services_: members are initialised in the order
// they are declared, and services_ is declared after libraryMonth.
MeetingLibraryState::MeetingLibraryState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), libraryMonth(*this, currentMeetingMonth(services.clock.now())), services_(services) {}

// The zone can change the result: 23:30 UTC on 31 March 2026 is already "2026-04" for a user two
// hours ahead of UTC.
QString MeetingLibraryState::currentMeetingMonth(const QDateTime& instant) {
    return meeting_month::monthKey(instant, QTimeZone::systemTimeZone());
}

QString MeetingLibraryState::currentMeetingDay(const QDateTime& instant) {
    return meeting_month::dayKey(instant, QTimeZone::systemTimeZone());
}

void MeetingLibraryState::loadLibraryMeetings(std::function<void()> done) {
    const QUuid id = QUuid::createUuid();
    // Set before the call starts. If loads A and B overlap and B answers first, B is applied; A
    // then finds B's id here and is dropped.
    libraryLoadID_ = id;
    libraryLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("meetings-library"), QStringLiteral("--month"), libraryMonth.get(),
                                      QStringLiteral("--limit"), monthRowLimit},
                          std::nullopt);
    calls_.add(services_.helper.run(request, this, [this, id, done = std::move(done)](const HelperResult& result) {
        // A cancelled call changes nothing and does not run done.
        if (result.wasCancelled()) return;
        // A newer load owns every property now, the loading flag included.
        if (libraryLoadID_ == id) {
            if (result.succeeded()) {
                applyMonth(result.response().details);
            } else {
                libraryMeetings.set({});
                libraryError.set(result.error().errorDescription());
            }
            libraryLoading.set(false);
        }
        // Outside the id check, so the caller of an overtaken load is told too.
        if (done) done();
    }));
}

void MeetingLibraryState::applyMonth(const JSONObject& details) {
    // The rows go first because the fallback in daysOfMonth counts them.
    libraryMeetings.setKeepingEqual(LibraryMeeting::decodeList(details.value(QStringLiteral("meetings"))));
    libraryDays.setKeepingEqual(
        daysOfMonth(LibraryMeetingDay::decodeList(details.value(QStringLiteral("days"))), libraryMeetings.get()));
    chooseTodayOnce();
    libraryError.set(std::nullopt);
}

QList<LibraryMeetingDay> MeetingLibraryState::daysOfMonth(const QList<LibraryMeetingDay>& replyDays,
                                                          const QList<LibraryMeeting>& rows) {
    if (!replyDays.isEmpty()) return replyDays;
    // QMap orders the dates as plain text, the empty date first.
    QMap<QString, qint64> counts;
    // A new date starts at 0. Rows dated 2026-03-05, 2026-03-02 and 2026-03-05 give 2026-03-02
    // with 1 and 2026-03-05 with 2.
    for (const LibraryMeeting& row : rows) ++counts[row.date];
    QList<LibraryMeetingDay> days;
    for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry) days.append({entry.key(), entry.value()});
    return days;
}

void MeetingLibraryState::chooseTodayOnce() {
    // One reading of the clock serves both month and day, so midnight cannot fall between them.
    const QDateTime now = services_.clock.now();
    // Another month returns without using up the choice, so a later load of the current month can
    // still make it.
    if (libraryDayAutoApplied_ || libraryMonth.get() != currentMeetingMonth(now)) return;
    const QString today = currentMeetingDay(now);
    for (const LibraryMeetingDay& day : libraryDays.get()) {
        if (day.date == today && day.count > 0) {
            libraryDay.set(today);
            break;
        }
    }
    // Used up even when today has no meetings; a later refresh does not move the filter.
    libraryDayAutoApplied_ = true;
}

void MeetingLibraryState::selectLibraryDay(const std::optional<QString>& day) {
    libraryDay.set(day);
    // Holds for a cleared filter too, so a load still running cannot put today back.
    libraryDayAutoApplied_ = true;
}

void MeetingLibraryState::shiftLibraryMonth(int months) {
    const std::optional<QDateTime> first = meeting_month::parse(libraryMonth.get(), QTimeZone::systemTimeZone());
    if (!first) return;
    // Years roll over: "2026-01" shifted by -1 becomes "2025-12". Parsing and formatting use the
    // same zone, as a mismatch could land in a neighbouring month.
    const QDateTime shifted = first->addMonths(months);
    if (!shifted.isValid()) return;
    libraryMonth.set(currentMeetingMonth(shifted));
    libraryDay.set(std::nullopt);
    // Comes after the new month is set, since the request reads it from libraryMonth.
    loadLibraryMeetings();
}

QList<LibraryMeeting> MeetingLibraryState::visibleLibraryMeetings() const {
    const std::optional<QString>& day = libraryDay.get();
    const QString& domain = libraryDomainFilter.get();
    const bool everyDomain = domain == QLatin1String("all");
    QList<LibraryMeeting> visible;
    for (const LibraryMeeting& row : libraryMeetings.get())
        if ((!day || row.date == *day) && (everyDomain || row.domain == domain)) visible.append(row);
    return visible;
}
