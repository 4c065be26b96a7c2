// The library's month: loads answered out of order, today chosen once per run, days derived from
// the rows, failures that keep the calendar, the day and domain filters and month shifts.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Drives MeetingLibraryState through a scripted helper whose calls stay open until a test
// completes them. The free functions build rows, days and replies; the fixture's loadMonth pairs a
// load with its answer, while tests about overlap complete calls by index in the order they need.
// A load's answer feeds the rows, the calendar days, the error and, under conditions, the selected
// day, and the visible rows are then filtered from that. The order of load, selection and answer
// is therefore part of what each test checks.
JSONObject monthRow(const QString& filename, const QString& date, const QString& domain = QStringLiteral("work")) {
    return JSONObject{{"filename", filename}, {"month", date.left(7)}, {"date", date}, {"domain", domain},
                      {"title", filename}};
}

JSONObject monthDay(const QString& date, double count) { return JSONObject{{"date", date}, {"count", JSONValue(count)}}; }

// Without days the key is left out altogether, which is a different reply from one with an empty
// array.
HelperResult monthReply(const JSONArray& rows, std::optional<JSONArray> days = std::nullopt) {
    JSONObject details{{"meetings", rows}};
    if (days) details.insert(QStringLiteral("days"), *days);
    return ScriptedHelperRunner::success(details, QStringLiteral("Meeting library ready"));
}

class MeetingLibraryMonth : public ControllerFixture {
protected:
    MeetingLibraryState& library() { return model().meetingLibrary(); }
    // Taken from the fixture's clock, so rows built with this key fall on the day the model
    // regards as today.
    QString today() const { return MeetingLibraryState::currentMeetingDay(clock.now()); }
    QString thisMonth() const { return MeetingLibraryState::currentMeetingMonth(clock.now()); }
    QStringList monthFiles(const QList<LibraryMeeting>& rows) const {
        QStringList files;
        for (const LibraryMeeting& row : rows) files << row.filename;
        return files;
    }
    // Loads and answers the month shown with rows and, when given, days.
    void loadMonth(const JSONArray& rows, std::optional<JSONArray> days = std::nullopt) {
        // The load comes first because an answer needs a waiting call. The month asked for is
        // whichever one the state shows, so tests set libraryMonth beforehand.
        library().loadLibraryMeetings();
        answer(QStringLiteral("meetings-library"), monthReply(rows, std::move(days)));
    }
};

TEST_F(MeetingLibraryMonth, startsAtTheCurrentMonthAndAsksTheHelperForTwoHundredRowsWithoutALimit) {
    EXPECT_EQ(library().libraryMonth.get(), thisMonth());
    EXPECT_EQ(library().libraryDomainFilter.get(), "all");
    library().loadLibraryMeetings();
    const HelperRequest& request = helper.request(latestCall(QStringLiteral("meetings-library")));
    EXPECT_EQ(request.arguments, (QStringList{"meetings-library", "--month", thisMonth(), "--limit", "200"}));
    EXPECT_FALSE(request.timeoutSeconds);
    EXPECT_FALSE(request.preferStable);
    EXPECT_FALSE(request.standardInput);
    // The call is never answered here, so the flag must still be up.
    EXPECT_TRUE(library().libraryLoading.get());
}

TEST_F(MeetingLibraryMonth, twoLoadsAnsweredOutOfOrderApplyOnlyTheNewest) {
    library().libraryMonth.set(QStringLiteral("2025-12"));
    // The second shift does not wait for the first answer: from 2025-12 the calls ask for 2026-01
    // and then 2026-02. Argument 2 is the value after --month.
    library().shiftLibraryMonth(1);
    library().shiftLibraryMonth(1);
    ASSERT_EQ(callsOf(QStringLiteral("meetings-library")), 2);
    EXPECT_EQ(helper.request(0).arguments.at(2), "2026-01");
    EXPECT_EQ(helper.request(1).arguments.at(2), "2026-02");

    helper.complete(1, monthReply({monthRow("feb.md", "2026-02-03")}));
    // The flag follows the newest load, so it drops here although call 0 is still out.
    EXPECT_FALSE(library().libraryLoading.get());
    // January's reply arrives after February's and must be dropped whole: rows, days, month and
    // flag all stay as February left them.
    helper.complete(0, monthReply({monthRow("jan.md", "2026-01-09")}));
    EXPECT_EQ(monthFiles(library().libraryMeetings.get()), QStringList{"feb.md"});
    EXPECT_EQ(library().libraryDays.get(), (QList<LibraryMeetingDay>{{"2026-02-03", 1}}));
    EXPECT_EQ(library().libraryMonth.get(), "2026-02");
    EXPECT_FALSE(library().libraryLoading.get());
}

TEST_F(MeetingLibraryMonth, theOlderLoadEndingFirstLeavesTheLoadingFlagToTheNewer) {
    library().loadLibraryMeetings();
    library().loadLibraryMeetings();
    // Here the older load ends first. It may neither lower the flag, since call 1 still runs, nor
    // publish its error.
    helper.complete(0, HelperClientError::commandFailed(QStringLiteral("Server stopped")));
    EXPECT_TRUE(library().libraryLoading.get());
    EXPECT_FALSE(library().libraryError.get()) << "a superseded failure leaves no trace";
    helper.complete(1, monthReply({}));
    EXPECT_FALSE(library().libraryLoading.get());
}

TEST_F(MeetingLibraryMonth, todayIsChosenOnceWhenItHasMeetings) {
    loadMonth({monthRow("a.md", today())}, JSONArray{monthDay(today(), 3)});
    EXPECT_EQ(library().libraryDay.get(), today());

    // Clears the day by hand, then leaves the month and returns, so that a reply identical to the
    // first one arrives again. The first load has already spent the single automatic choice.
    library().selectLibraryDay(std::nullopt);
    library().shiftLibraryMonth(-1);
    answer(QStringLiteral("meetings-library"), monthReply({}));
    library().shiftLibraryMonth(1);
    answer(QStringLiteral("meetings-library"), monthReply({monthRow("a.md", today())}, JSONArray{monthDay(today(), 3)}));
    EXPECT_EQ(library().libraryMonth.get(), thisMonth());
    EXPECT_FALSE(library().libraryDay.get()) << "a cleared day is never chosen again in this run";
}

TEST_F(MeetingLibraryMonth, aFirstLoadWithoutMeetingsTodayUsesUpTheChoice) {
    // A day listed with a count of 0 does not count as having meetings, so nothing is selected,
    // yet the choice is spent. The second load does have a row for today and still selects
    // nothing.
    loadMonth({}, JSONArray{monthDay(today(), 0)});
    EXPECT_FALSE(library().libraryDay.get());
    loadMonth({monthRow("later.md", today())});
    EXPECT_FALSE(library().libraryDay.get()) << "a meeting recorded later today is not selected";
}

TEST_F(MeetingLibraryMonth, aDayPickedBeforeTheFirstAnswerIsNeverReplacedByToday) {
    library().loadLibraryMeetings();
    // The day is picked while the load is in flight. It survives the answer even though it lies
    // outside the rows returned.
    library().selectLibraryDay(QStringLiteral("2025-03-01"));
    answer(QStringLiteral("meetings-library"), monthReply({monthRow("a.md", today())}));
    EXPECT_EQ(library().libraryDay.get(), "2025-03-01");
}

TEST_F(MeetingLibraryMonth, loadsOfOtherMonthsKeepTheChoiceForTheFirstLoadBackInThisMonth) {
    library().shiftLibraryMonth(-1);
    // An answer for another month neither selects a day nor spends the choice, so the first load
    // back in the current month can still select today.
    answer(QStringLiteral("meetings-library"), monthReply({monthRow("old.md", "2025-02-10")}));
    EXPECT_FALSE(library().libraryDay.get());
    library().shiftLibraryMonth(1);
    answer(QStringLiteral("meetings-library"), monthReply({monthRow("a.md", today())}));
    EXPECT_EQ(library().libraryDay.get(), today());
}

TEST_F(MeetingLibraryMonth, daysComeFromTheRowsWhenTheReplyListsNoneThatRead) {
    const JSONArray rows{monthRow("b.md", "2026-03-02"), monthRow("c.md", "2026-03-02"), monthRow("a.md", "2026-03-01")};
    // The rows arrive as two of 2 March, then one of 1 March; the derived days are counted per
    // date and sorted, giving 1 March once and 2 March twice.
    const QList<LibraryMeetingDay> derived{{"2026-03-01", 1}, {"2026-03-02", 2}};
    // Two replies must fall back to the rows: one without a day list, and one whose entries all
    // fail to read, being a plain string and an object without a date.
    for (const std::optional<JSONArray>& days :
         {std::optional<JSONArray>(), std::optional<JSONArray>(JSONArray{JSONValue("x"), JSONObject{{"count", JSONValue(2.0)}}})}) {
        library().libraryMonth.set(QStringLiteral("2026-03"));
        loadMonth(rows, days);
        EXPECT_EQ(library().libraryDays.get(), derived);
    }
    // The reply's own days are used as sent: neither sorted nor merged with the rows.
    loadMonth(rows, JSONArray{monthDay("2026-03-09", 4), monthDay("2026-03-01", 1)});
    EXPECT_EQ(library().libraryDays.get(), (QList<LibraryMeetingDay>{{"2026-03-09", 4}, {"2026-03-01", 1}}));
    // A row without a date is not dropped from the count; it is gathered under an empty day key.
    EXPECT_EQ(MeetingLibraryState::daysOfMonth({}, {*LibraryMeeting::decode(JSONObject{{"filename", "x.md"}, {"month", "2026-03"}})}),
              (QList<LibraryMeetingDay>{{"", 1}}));
}

TEST_F(MeetingLibraryMonth, aFailedLoadEmptiesTheListButKeepsTheCalendarUntilTheNextSuccess) {
    library().libraryMonth.set(QStringLiteral("2026-03"));
    loadMonth({monthRow("a.md", "2026-03-02")});
    library().selectLibraryDay(QStringLiteral("2026-03-02"));
    library().loadLibraryMeetings();
    // The failure replaces the rows with an empty list and sets the error, while the days and the
    // selected day from the earlier success stay.
    answer(QStringLiteral("meetings-library"), refusal(QStringLiteral("Unauthorized")));
    EXPECT_TRUE(library().libraryMeetings->isEmpty());
    EXPECT_EQ(library().libraryError.get(), "Unauthorized");
    EXPECT_EQ(library().libraryDays.get(), (QList<LibraryMeetingDay>{{"2026-03-02", 1}}));
    EXPECT_EQ(library().libraryDay.get(), "2026-03-02");
    EXPECT_FALSE(library().libraryLoading.get());
    // An empty month is still a success, so it clears the error.
    loadMonth({});
    EXPECT_FALSE(library().libraryError.get());
}

TEST_F(MeetingLibraryMonth, theVisibleRowsPassTheDayAndTheExactDomain) {
    library().libraryMonth.set(QStringLiteral("2026-03"));
    // The last row has an empty domain. With no day selected and the filter at "all", it passes
    // like the others.
    loadMonth({monthRow("w2.md", "2026-03-02"), monthRow("h2.md", "2026-03-02", "home"),
               monthRow("w3.md", "2026-03-03"), monthRow("n2.md", "2026-03-02", "")});
    EXPECT_EQ(monthFiles(library().visibleLibraryMeetings()), (QStringList{"w2.md", "h2.md", "w3.md", "n2.md"}));
    library().selectLibraryDay(QStringLiteral("2026-03-02"));
    // The two filters combine: 2 March leaves w2, h2 and n2, and "work" then leaves only w2.
    library().libraryDomainFilter.set(QStringLiteral("work"));
    EXPECT_EQ(monthFiles(library().visibleLibraryMeetings()), QStringList{"w2.md"});
    // The domain comparison is case-sensitive, so "Work" matches no row.
    library().libraryDomainFilter.set(QStringLiteral("Work"));
    EXPECT_TRUE(library().visibleLibraryMeetings().isEmpty());
}

TEST_F(MeetingLibraryMonth, aShiftCrossesYearEndsClearsTheDayAndKeepsTheShownRows) {
    library().libraryMonth.set(QStringLiteral("2025-12"));
    loadMonth({monthRow("dec.md", "2025-12-24")});
    library().selectLibraryDay(QStringLiteral("2025-12-24"));
    library().libraryDomainFilter.set(QStringLiteral("work"));
    // The shift carries over the year, 2025-12 to 2026-01, and clears the day, which belonged to
    // the old month. The domain filter is kept, and December's rows stay in the list until
    // January's answer replaces them.
    library().shiftLibraryMonth(1);
    EXPECT_EQ(library().libraryMonth.get(), "2026-01");
    EXPECT_FALSE(library().libraryDay.get());
    EXPECT_EQ(library().libraryDomainFilter.get(), "work");
    EXPECT_EQ(monthFiles(library().libraryMeetings.get()), QStringList{"dec.md"});
    EXPECT_TRUE(library().libraryLoading.get());
    // Shifting back works while January's load is still unanswered.
    library().shiftLibraryMonth(-1);
    EXPECT_EQ(library().libraryMonth.get(), "2025-12");
}

TEST_F(MeetingLibraryMonth, anUnreadableMonthShiftsNothingAndLoadsNothing) {
    // "March" is not a year and month, so there is nothing to count from: the text stays as it is
    // and no request goes out.
    library().libraryMonth.set(QStringLiteral("March"));
    library().shiftLibraryMonth(1);
    EXPECT_EQ(library().libraryMonth.get(), "March");
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library")), 0);
}

TEST(MeetingLibraryKeys, monthAndDayKeysOfAnInstantInTheUsersZone) {
    // The instant is built in the system's zone, so the expected keys are the local month and date
    // wherever the test runs.
    const QDateTime fifthOfMarch(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(MeetingLibraryState::currentMeetingMonth(fifthOfMarch), "2026-03");
    EXPECT_EQ(MeetingLibraryState::currentMeetingDay(fifthOfMarch), "2026-03-05");
}

}  // namespace
