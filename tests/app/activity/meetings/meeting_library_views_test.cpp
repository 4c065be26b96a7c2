// The meeting library's status pills, month calendar and detail pane on screen (offscreen): each
// builds from the model, and its buttons and the copy key call the library state.
#include <QApplication>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/meetings/library/meeting_month_calendar.h"
#include "activity/meetings/library/meeting_status_pills.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support-app/window_activation.h"

namespace {

// Drives the library widgets through the model: a test fills model values, builds the widget, lets
// pending events run, then clicks buttons or presses the copy key. It reads the outcome from the
// widget, from model values, from the recorded helper calls or from the desktop's clipboard and
// file revealer. The two builders supply a row and its detail, and the fixture puts them into the
// model before the pane is built. Widgets are looked up again after events have run, since a
// redraw may replace them.
LibraryMeeting libraryViewsRow(const QString& sessionId = QStringLiteral("s-1")) {
    // The decoded optional is dereferenced unchecked, so the fields must stay a set that decodes.
    // Domain, month and filename return later as the parts of the revealed path.
    return *LibraryMeeting::decode(JSONObject{{"filename", "2026-03-02-standup.md"}, {"month", "2026-03"},
                                              {"date", "2026-03-02"}, {"domain", "work"}, {"title", "Standup"},
                                              {"sessionId", sessionId}});
}

// Either text may be empty: an empty summary keeps its copy button in the bar but disabled.
LibraryMeetingDetail libraryViewsDetail(const QString& summary, const QString& transcript) {
    LibraryMeetingDetail detail;
    detail.title = QStringLiteral("Standup");
    detail.summary = summary;
    detail.transcript = transcript;
    return detail;
}

class MeetingLibraryViews : public ControllerFixture {
protected:
    // The calendar test compares an English month name and a week that starts on Sunday, so the
    // locale must not depend on the machine. The default locale belongs to the whole process,
    // hence the destructor sets the system's again for later tests.
    MeetingLibraryViews() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~MeetingLibraryViews() override { QLocale::setDefault(QLocale::system()); }

    // The session is in the review inbox, not yet acknowledged, with two voices to name.
    void listInInbox(const QString& sessionId) {
        ReviewableMeeting meeting;
        meeting.sessionId = sessionId;
        // This count becomes the number in the "2 TO NAME" pill.
        meeting.unattributedVoices = 2;
        model().reviewInbox().reviewableMeetings.set({meeting});
        SpeakerListMemory memory;
        // The acknowledged list names another session, so the listed one still counts as new and
        // gets its NEW pill.
        memory.acknowledged = {QStringLiteral("older")};
        model().reviewInbox().speakerListMemory.set(memory);
    }
    void openWithDetail(const LibraryMeeting& row, const LibraryMeetingDetail& detail) {
        ServerStatus status;
        // Root of the path handed to the file revealer; with an empty status the pane offers no
        // reveal button.
        status.operationsDirectory = QStringLiteral("/srv/ops");
        model().core().status.set(status);
        model().libraryMeetingDetail().openLibraryRow.set(row);
        model().libraryMeetingDetail().libraryDetail.set(detail);
    }
    // Each call builds a new pane and destroys the one before, along with its handlers. Tests
    // therefore call it once, after filling the model, and go on with pane_.
    MeetingDetailPane& pane() {
        pane_ = std::make_unique<MeetingDetailPane>(model());
        pane_->resize(900, 640);
        pane_->show();
        // Keyboard focus and window shortcuts need an active window, so the copy key tests depend
        // on this. It is an EXPECT because a fatal ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(activateForTest(*pane_));
        processPendingEvents();
        return *pane_;
    }
    // The target receives the key event, so a test can press the key on the pane itself or on a
    // focused label inside it.
    void pressCopyKey(QWidget* target) {
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        processPendingEvents();
    }

    std::unique_ptr<MeetingDetailPane> pane_;
};

}  // namespace

TEST_F(MeetingLibraryViews, PillsShowWhatTheReviewSaysOfTheSessionAndNothingWithoutOne) {
    listInInbox(QStringLiteral("s-1"));
    // The row is never shown, so the checks use isVisibleTo, which tells whether a child would be
    // visible if the row were. As parent, the row also deletes the pills made with new.
    QWidget row;
    const auto* listed = new MeetingStatusPills(model(), QStringLiteral("s-1"), &row);
    EXPECT_EQ(listed->texts(), (QStringList{"NEW", "2 TO NAME"}));
    EXPECT_TRUE(listed->isVisibleTo(&row));

    const auto* unlisted = new MeetingStatusPills(model(), QStringLiteral("s-2"), &row);
    EXPECT_TRUE(unlisted->texts().isEmpty());
    EXPECT_FALSE(unlisted->isVisibleTo(&row)) << "an empty row of pills takes no room";
    // An empty session id behaves like a session outside the inbox: the pills stay hidden.
    EXPECT_FALSE((new MeetingStatusPills(model(), QString(), &row))->isVisibleTo(&row));
    // This constructor takes the two review values directly, without a model or a session id.
    const MeetingStatusPills reviewed(false, MeetingReviewed{});
    EXPECT_EQ(reviewed.texts(), QStringList{"REVIEWED"});
}

TEST_F(MeetingLibraryViews, TheCalendarShiftsMonthsAndPicksAndClearsDays) {
    MeetingLibraryState& library = model().meetingLibrary();
    library.libraryMonth.set(QStringLiteral("2026-03"));
    // One day has two meetings; the other is listed with a count of zero, which must give a
    // disabled button.
    library.libraryDays.set({{"2026-03-02", 2}, {"2026-03-04", 0}});
    MeetingMonthCalendar calendar(model());
    calendar.show();
    processPendingEvents();
    EXPECT_EQ(calendar.titleText(), "March 2026");
    EXPECT_EQ(calendar.weekdayTexts(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    // March 2026 begins on a Sunday, so its 31 days need no leading blanks and fill five weeks: 5
    // x 7 = 35 cells, four of them after the last day. The weekday labels are not counted.
    EXPECT_EQ(calendar.cellCount(), 35);
    // The button that returns to the whole month exists only while a day is chosen; it is found
    // below once a day has been picked.
    EXPECT_FALSE(calendar.allMonthButton());

    ASSERT_TRUE(calendar.dayButton(QStringLiteral("2026-03-02")));
    EXPECT_EQ(calendar.dayButton(QStringLiteral("2026-03-02"))->accessibleName(), "2026-03-02, 2 meetings");
    EXPECT_FALSE(calendar.dayButton(QStringLiteral("2026-03-04"))->isEnabled());
    // Qt ignores click() on a disabled button, so the chosen day must stay unset.
    calendar.dayButton(QStringLiteral("2026-03-04"))->click();
    EXPECT_FALSE(library.libraryDay.get()) << "a day without meetings sends nothing";

    calendar.dayButton(QStringLiteral("2026-03-02"))->click();
    EXPECT_EQ(library.libraryDay.get(), "2026-03-02");
    processPendingEvents();
    ASSERT_TRUE(calendar.allMonthButton());
    calendar.dayButton(QStringLiteral("2026-03-02"))->click();
    EXPECT_FALSE(library.libraryDay.get()) << "the selected day clicked again clears the choice";
    // The day is chosen through the state this time, which shows that the calendar follows a
    // choice it did not make itself.
    library.selectLibraryDay(QStringLiteral("2026-03-02"));
    processPendingEvents();
    calendar.allMonthButton()->click();
    EXPECT_FALSE(library.libraryDay.get());

    calendar.previousMonthButton()->click();
    EXPECT_EQ(library.libraryMonth.get(), "2026-02");
    // The third argument of the helper call carries the month, so the shift also asks for that
    // month's meetings.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meetings-library"))).arguments.at(2), "2026-02");
    // Two steps forward from February pass March and end in April.
    calendar.nextMonthButton()->click();
    calendar.nextMonthButton()->click();
    EXPECT_EQ(library.libraryMonth.get(), "2026-04");
    processPendingEvents();
    EXPECT_EQ(calendar.titleText(), "April 2026");
}

// A month that cannot be parsed gives no day cells, and the title falls back to the raw text.
TEST_F(MeetingLibraryViews, AnUnreadableMonthLeavesOnlyTheWeekdayLabels) {
    model().meetingLibrary().libraryMonth.set(QStringLiteral("someday"));
    MeetingMonthCalendar calendar(model());
    EXPECT_EQ(calendar.cellCount(), 0);
    EXPECT_EQ(calendar.weekdayTexts().size(), 7);
    EXPECT_EQ(calendar.titleText(), "someday");
}

TEST_F(MeetingLibraryViews, TheDetailPanesButtonsCallTheLibraryState) {
    listInInbox(QStringLiteral("s-1"));
    openWithDetail(libraryViewsRow(), libraryViewsDetail(QString(), QStringLiteral("Ana: hello")));
    QStringList reviewed;
    // The only call of pane() in this test: another would build a pane without this handler.
    pane().setOnReviewVoices([&reviewed](const QString& sessionId) { reviewed.append(sessionId); });

    ASSERT_TRUE(pane_->titleLabel());
    EXPECT_EQ(pane_->titleLabel()->fullText(), "Standup");
    ASSERT_TRUE(pane_->button(QStringLiteral("Copy summary")));
    EXPECT_FALSE(pane_->button(QStringLiteral("Copy summary"))->isEnabled());
    pane_->button(QStringLiteral("Copy transcript"))->click();
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Ana: hello"});
    // Copying sets a note that makes the bar build itself again, so the events run first and the
    // button is looked up anew by its label.
    processPendingEvents();
    EXPECT_TRUE(pane_->button(QStringLiteral("Copy as context"))) << "the bar is built again under the copy note";

    pane_->button(QStringLiteral("Reveal in File Manager"))->click();
    // Built as operations directory, domain, "meetings", month and filename.
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/srv/ops/work/meetings/2026-03/2026-03-02-standup.md"});

    pane_->button(QStringLiteral("Review voices"))->click();
    EXPECT_EQ(reviewed, QStringList{"s-1"});
    // std::get throws if the button holds another kind of style, so this line checks the style's
    // type as well as its tone.
    EXPECT_EQ(std::get<KivQuietButtonStyle>(pane_->button(QStringLiteral("Review voices"))->buttonStyle()).tone,
              KivQuietButtonStyle::Tone::featured);
}

TEST_F(MeetingLibraryViews, RetryOpensTheSameRowAgain) {
    model().libraryMeetingDetail().openLibraryRow.set(libraryViewsRow());
    // An error in place of a detail: the pane offers Retry and no copy button.
    model().libraryMeetingDetail().libraryDetailError.set(QStringLiteral("Server stopped"));
    pane();
    EXPECT_FALSE(pane_->button(QStringLiteral("Copy as context")));
    ASSERT_TRUE(pane_->button(QStringLiteral("Retry")));
    pane_->button(QStringLiteral("Retry"))->click();
    // The count covers the whole test, so building the pane must not ask for the detail on its
    // own.
    ASSERT_EQ(callsOf(QStringLiteral("meeting-library-detail")), 1);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-library-detail"))).arguments.last(),
              "2026-03-02-standup.md");
    // The helper's call is left unanswered, so the state is still loading.
    EXPECT_TRUE(model().libraryMeetingDetail().libraryDetailLoading.get());
}

TEST_F(MeetingLibraryViews, WithoutARevealableFolderTheRevealButtonIsAbsent) {
    openWithDetail(libraryViewsRow(), libraryViewsDetail(QStringLiteral("s"), QStringLiteral("t")));
    // Must follow openWithDetail, which sets an operations directory that this empty status
    // replaces.
    model().core().status.set(ServerStatus{});
    pane();
    EXPECT_FALSE(pane_->button(QStringLiteral("Reveal in File Manager")));
    EXPECT_TRUE(pane_->button(QStringLiteral("Copy summary"))->isEnabled());
}

TEST_F(MeetingLibraryViews, TheCopyKeyCopiesAFocusedSelectionElseTheGroundedContext) {
    openWithDetail(libraryViewsRow(), libraryViewsDetail(QStringLiteral("Agreed."), QStringLiteral("Ana: hello")));
    pane();
    // Nothing is selected yet, so the key copies the whole meeting as context and leaves a note in
    // the model.
    pressCopyKey(pane_.get());
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    EXPECT_TRUE(desktop.clipboard.copies.first().startsWith(QStringLiteral("Meeting Standup")));
    EXPECT_EQ(model().core().copyNote.get(), "Copied as grounded context");

    SessionsText* title = pane_->titleLabel();
    title->setFocus();
    // Five characters from the start of "Standup" are "Stand"; the focused selection takes
    // precedence over the context.
    title->setSelection(0, 5);
    pressCopyKey(title);
    ASSERT_EQ(desktop.clipboard.copies.size(), 2);
    EXPECT_EQ(desktop.clipboard.copies.last(), "Stand") << "the selection, not the meeting";
}

TEST_F(MeetingLibraryViews, TheCopyKeyDoesNothingBeforeTheDetailHasLoaded) {
    model().libraryMeetingDetail().openLibraryRow.set(libraryViewsRow());
    model().libraryMeetingDetail().libraryDetailLoading.set(true);
    pane();
    // A row is open but its detail is still loading: the shortcut is disabled, and the key press
    // below confirms that nothing reaches the clipboard.
    EXPECT_FALSE(pane_->copyShortcut()->isEnabled());
    pressCopyKey(pane_.get());
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());
}

TEST_F(MeetingLibraryViews, MergedRecordsGetTheActionsOfTheHooksFactory) {
    LibraryMeeting merged = libraryViewsRow();
    // This kind marks the row as a merged record, which makes the pane use the factory.
    merged.derivedKind = QStringLiteral("merge");
    openWithDetail(merged, libraryViewsDetail(QStringLiteral("s"), QStringLiteral("t")));
    pane();
    EXPECT_FALSE(pane_->mergedRecordActions()) << "an empty place until the merge actions are supplied";
    QList<LibraryMeetingSource> opened;
    // Set before the factory, because the factory below calls its open handler while it is still
    // building.
    pane_->setOnOpenSource([&opened](const LibraryMeetingSource& source) { opened.append(source); });
    QString builtFor;
    // The factory runs as soon as it is supplied, with no events in between, and receives the open
    // row, the source handler and a parent for the widget it returns.
    pane_->setMergedRecordActions([&builtFor](ControllerModel&, const LibraryMeeting& row,
                                              MeetingDetailPane::SourceHandler open, QWidget* parent) {
        builtFor = row.recordId;
        open(LibraryMeetingSource{QStringLiteral("g2"), QStringLiteral("s-9"), QString()});
        return new QWidget(parent);
    });
    EXPECT_TRUE(pane_->mergedRecordActions());
    EXPECT_EQ(builtFor, merged.recordId);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().sourceId, "s-9");
    // The session was not put in the review inbox here, yet the button is offered.
    EXPECT_TRUE(pane_->button(QStringLiteral("Review voices"))) << "a merged recording keeps its voices";
}
