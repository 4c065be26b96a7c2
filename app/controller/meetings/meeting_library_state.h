#pragma once
// The meeting library's month: the rows and meeting days of the month shown, narrowed by an
// optional day and domain. Several month loads may be in flight at once (quick month shifts, a
// refresh); only the newest one's answer is applied, whichever arrives first. On the first applied
// load of the current month the day filter picks today, once per run, when today has meetings.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/meetings/library_meeting.h"
#include "models/time/meeting_month.h"

class MeetingLibraryState final : public ModelState {
public:
    explicit MeetingLibraryState(const ControllerServices& services, QObject* parent = nullptr);

    // The rows of the last applied load, in the reply's order.
    Published<QList<LibraryMeeting>> libraryMeetings{*this, {}};
    // The days of that month that hold meetings, each with its count.
    Published<QList<LibraryMeetingDay>> libraryDays{*this, {}};
    // The month shown ("2026-03"); starts at the month the model was built in.
    Published<QString> libraryMonth;
    // The day filter ("2026-03-05"); none lists the whole month.
    Published<std::optional<QString>> libraryDay{*this, std::nullopt};
    // "all" filters nothing; any other text keeps only rows of exactly that domain. The toolbar's
    // picker writes it.
    Published<QString> libraryDomainFilter{*this, QStringLiteral("all")};
    // True until the newest load started has ended.
    Published<bool> libraryLoading{*this, false};
    // Why the newest load failed; none after a load that succeeded.
    Published<std::optional<QString>> libraryError{*this, std::nullopt};
    // The order of search results lives with the session search (one order for every search of
    // the Activity window): SessionSearchState::searchRecency.

    // Runs "meetings-library" for the month shown, with no time limit (the helper bounds its
    // server request). The answer is applied only while this is still the newest load; done runs
    // when the answer has arrived, applied or dropped.
    void loadLibraryMeetings(std::function<void()> done = {});
    // Sets the day filter (none clears it) and uses up the automatic choice of today.
    void selectLibraryDay(const std::optional<QString>& day);
    // Moves the month shown by `months`, clears the day and starts a load; an unreadable month
    // key moves nothing.
    void shiftLibraryMonth(int months);
    // The month's rows on the chosen day and in the chosen domain, in order.
    QList<LibraryMeeting> visibleLibraryMeetings() const;

    // The month and day keys of an instant in the user's calendar and time zone.
    static QString currentMeetingMonth(const QDateTime& instant);
    static QString currentMeetingDay(const QDateTime& instant);

    // The reply's days, or, when it lists none, one day per date of the rows, by date.
    static QList<LibraryMeetingDay> daysOfMonth(const QList<LibraryMeetingDay>& replyDays,
                                                const QList<LibraryMeeting>& rows);

private:
    void applyMonth(const JSONObject& details);
    void chooseTodayOnce();

    const ControllerServices& services_;
    QUuid libraryLoadID_ = QUuid::createUuid();
    bool libraryDayAutoApplied_ = false;
    HelperCallGroup calls_;
};
