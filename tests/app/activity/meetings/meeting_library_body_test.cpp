// The meeting library section on screen (offscreen): each content state builds, the banner's
// confirmations run the right helper commands, the change handlers schedule searches only when
// they should, the appearance loads, the lazy list, and Ctrl+C in the detail pane.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_capture_banner.h"
#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/meetings/library/meeting_library_toolbar.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "design/cards/kiv_row_card.h"
#include "models/time/meeting_month.h"
#include "support-app/event_loop.h"

namespace {

// The month is cut from the first seven characters of the date, so "2025-03-14" gives "2025-03",
// and the record id joins domain, month and filename, as in "work:2025-03:a.md". The day is not
// part of the id, so two meetings of one month and domain need different filenames to stay
// distinct.
LibraryMeeting libraryBodyMeeting(const QString& filename, const QString& date, const QString& domain = "work") {
    LibraryMeeting meeting;
    meeting.filename = filename;
    meeting.month = date.left(7);
    meeting.date = date;
    meeting.domain = domain;
    meeting.title = QStringLiteral("Meeting ") + filename;
    meeting.recordId = domain + QLatin1Char(':') + meeting.month + QLatin1Char(':') + filename;
    return meeting;
}

// Three chunk files make the capture count as recoverable. With a single chunk the banner would
// stay hidden, as onlyUnrecoverableOrphansShowNoBanner shows, so keep this number above one.
JSONObject libraryBodyOrphan(const QString& sessionId) {
    return JSONObject{{"sessionId", sessionId}, {"chunkFiles", JSONValue(3.0)}};
}

JSONObject libraryBodyStranded(const QString& sessionId) {
    return JSONObject{{"sessionId", sessionId}, {"idleMinutes", JSONValue(4.0)}, {"canSave", JSONValue(true)}};
}

// The body is held by the derived fixture, so it is destroyed before the members of
// ControllerFixture and never outlives the model it was built on.
class MeetingLibraryBodyTest : public ControllerFixture {
protected:
    // State set before this call is part of the first build, while state set afterwards needs
    // processPendingEvents before it is checked. Showing the widget also triggers its appearance
    // loads, so some helper calls may already exist on return. A second call destroys the earlier
    // body, and references to it must not be used after that. The fixed size gives the lazy list
    // test a viewport far too short for 200 rows.
    MeetingLibraryBody& body(MeetingLibraryParts parts = meetingLibraryParts()) {
        body_ = std::make_unique<MeetingLibraryBody>(model(), std::move(parts),
                                                     [this](const LibraryMeeting& meeting) { opened_ << meeting; });
        body_->resize(860, 640);
        body_->show();
        processPendingEvents();
        return *body_;
    }
    // Looks the label up by object name inside the current content, so an empty result can mean
    // that this state has no message label at all. Call body() first, because body_ is null until
    // then.
    QString shownMessage() const {
        auto* message = body_->content()->findChild<QLabel*>(QStringLiteral("meetingLibraryMessage"));
        return message ? message->text() : QString();
    }
    // Matches the exact visible text and returns null when no button has it. click() does not
    // check for null, so the label passed in must be one the dialog is showing.
    QAbstractButton* confirmButton(const QString& label) const {
        for (QAbstractButton* button : body_->confirmation()->buttons())
            if (button->text() == label) return button;
        return nullptr;
    }
    // Sends a real press and release to the widget, so it works for row cards as well as for
    // buttons.
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    std::unique_ptr<MeetingLibraryBody> body_;
    // Filled by the callback given to the body, in the order the rows were pressed.
    QList<LibraryMeeting> opened_;
};

// One body walks through the states and earlier settings are mostly left in place, so the order of
// the steps matters: the error is still set when the meetings arrive, and both are still set when
// the day and the query follow.
TEST_F(MeetingLibraryBodyTest, eachContentStateBuilds) {
    MeetingLibraryBody& shown = body();
    MeetingLibraryState& library = model().meetingLibrary();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::empty);
    EXPECT_EQ(shownMessage(), "No meetings stored in March 2025.");

    library.libraryLoading.set(true);
    processPendingEvents();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::loading);

    library.libraryLoading.set(false);
    // The markup is deliberate. A QLabel left on its default format would detect the tags and
    // render them, and text() returns the same string either way, so the text format has to be
    // checked separately.
    library.libraryError.set(QStringLiteral("Server stopped <b>now</b>"));
    processPendingEvents();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::error);
    EXPECT_EQ(shownMessage(), "Server stopped <b>now</b>");
    EXPECT_EQ(body_->content()->findChild<QLabel*>(QStringLiteral("meetingLibraryMessage"))->textFormat(),
              Qt::PlainText);

    // The error from the previous step is still set, and held rows win over it.
    library.libraryMeetings.set({libraryBodyMeeting("a.md", "2025-03-14"), libraryBodyMeeting("b.md", "2025-03-10")});
    processPendingEvents();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::list);
    EXPECT_EQ(shown.content()->findChildren<KivRowCard*>().size(), 2);

    // Neither meeting falls on 2 March, so the day filter leaves no rows. The state becomes empty,
    // not error, because two meetings are still loaded.
    library.libraryDay.set(QStringLiteral("2025-03-02"));
    processPendingEvents();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::empty);
    // The day as the locale the window runs in writes it.
    EXPECT_EQ(shownMessage(), "No meetings stored on " + meeting_month::dayTitle(QStringLiteral("2025-03-02")) +
                                  ". Pick another day, or show the whole month.");

    // The query goes straight into the model, and the content switches to the results and hides
    // the calendar before a search has been sent.
    model().librarySearch().libraryQuery.set(QStringLiteral("budget"));
    processPendingEvents();
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::searchResults);
    EXPECT_FALSE(shown.calendar()->isVisible());
    // Moves the clock past the typing pause so that the search goes out and its progress caption
    // can appear.
    clock.advance(0.35);
    processPendingEvents();
    auto* caption = shown.content()->findChild<QLabel*>(QStringLiteral("activityProgressCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Looking up…");
    // The one reply drives both checks below: no hits gives the message, and semanticAvailable
    // being false brings up the keyword-only note.
    answer(QStringLiteral("meetings-library-search"),
           ScriptedHelperRunner::success(JSONObject{{"hits", JSONValue(JSONArray{})}, {"semanticAvailable", JSONValue(false)}}));
    processPendingEvents();
    EXPECT_EQ(shownMessage(), "No meetings match that lookup.");
    EXPECT_TRUE(shown.toolbar()->keywordOnlyNote()->isVisible());
}

// The day filter drops a.md and the domain filter drops b.md, so the single row left is c.md. It
// is the first row on screen but index 2 in the loaded list, which would expose a handler that
// used the row's position to look up the meeting.
TEST_F(MeetingLibraryBodyTest, pressingAFilteredRowPassesTheWholeMeeting) {
    MeetingLibraryState& library = model().meetingLibrary();
    library.libraryMeetings.set({libraryBodyMeeting("a.md", "2025-03-14"), libraryBodyMeeting("b.md", "2025-03-10"),
                                 libraryBodyMeeting("c.md", "2025-03-10", "sales")});
    library.libraryDay.set(QStringLiteral("2025-03-10"));
    library.libraryDomainFilter.set(QStringLiteral("sales"));
    MeetingLibraryBody& shown = body();
    const QList<KivRowCard*> rows = shown.content()->findChildren<KivRowCard*>();
    ASSERT_EQ(rows.size(), 1);
    click(rows.first());
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_.first(), library.libraryMeetings.get().at(2));
}

// Two captures of each kind are the smallest lists that give both bulk buttons.
TEST_F(MeetingLibraryBodyTest, theBannerDialogsRunTheRightCommands) {
    model().captureHealth().orphanCaptures.set(
        JSONArray{libraryBodyOrphan("orphan-one"), libraryBodyOrphan("orphan-two")});
    model().captureHealth().strandedCaptures.set(
        JSONArray{libraryBodyStranded("live-one"), libraryBodyStranded("live-two")});
    MeetingLibraryBody& shown = body();
    ASSERT_TRUE(shown.banner()->isVisible());
    ASSERT_NE(shown.banner()->recoverAllButton(), nullptr);
    ASSERT_NE(shown.banner()->saveAllButton(), nullptr);

    // The bulk button only asks; Cancel runs nothing.
    const qsizetype callsBefore = helper.callCount();
    click(shown.banner()->recoverAllButton());
    EXPECT_TRUE(shown.confirmation()->isPresented());
    EXPECT_EQ(shown.confirmation()->title(), "Recover all unsaved captures?");
    EXPECT_EQ(shown.confirmation()->message(),
              "Turns each unsaved capture into a meeting, one at a time. Session files are not deleted.");
    click(confirmButton(QStringLiteral("Cancel")));
    // Lets queued work run first, so a command started late by Cancel would still change the
    // count.
    processPendingEvents();
    EXPECT_FALSE(shown.confirmation()->isPresented());
    EXPECT_EQ(helper.callCount(), callsBefore);

    click(shown.banner()->recoverAllButton());
    click(confirmButton(QStringLiteral("Recover all")));
    processPendingEvents();
    ASSERT_EQ(callsOf(QStringLiteral("meeting-orphan-recover-all")), 1);
    // The bulk command carries no session ids, unlike the single-row command, which adds
    // --session.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-orphan-recover-all"))).arguments,
              QStringList{"meeting-orphan-recover-all"});
    // The foreground run disables every banner button while it runs.
    EXPECT_FALSE(shown.banner()->saveAllButton()->isEnabled());
}

TEST_F(MeetingLibraryBodyTest, saveAllAsksThenSavesEveryStillLiveCapture) {
    model().captureHealth().strandedCaptures.set(
        JSONArray{libraryBodyStranded("live-one"), libraryBodyStranded("live-two")});
    MeetingLibraryBody& shown = body();
    ASSERT_NE(shown.banner()->saveAllButton(), nullptr);
    click(shown.banner()->saveAllButton());
    EXPECT_EQ(shown.confirmation()->title(), "Save still-live captures as meetings?");
    EXPECT_EQ(shown.confirmation()->message(),
              "Finalizes each still-live G2 capture. Session files become meetings; they are not deleted.");
    click(confirmButton(QStringLiteral("Save all")));
    processPendingEvents();
    ASSERT_EQ(callsOf(QStringLiteral("meeting-stranded-save-all")), 1);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-stranded-save-all"))).arguments,
              QStringList{"meeting-stranded-save-all"});
}

// Two rows are present but only one of each kind, so neither bulk button appears: the threshold
// applies to each list separately. The orphan's button comes first and the still-live capture's
// second, hence index 1. A row button starts its command without a confirmation.
TEST_F(MeetingLibraryBodyTest, aRowButtonRunsItsOwnCapture) {
    model().captureHealth().orphanCaptures.set(JSONArray{libraryBodyOrphan("orphan-one")});
    model().captureHealth().strandedCaptures.set(JSONArray{libraryBodyStranded("live-one")});
    MeetingLibraryBody& shown = body();
    EXPECT_EQ(shown.banner()->recoverAllButton(), nullptr);
    EXPECT_EQ(shown.banner()->saveAllButton(), nullptr);
    ASSERT_EQ(shown.banner()->rowButtons().size(), 2);
    click(shown.banner()->rowButtons().at(1));
    ASSERT_EQ(callsOf(QStringLiteral("meeting-stranded-save")), 1);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-stranded-save"))).arguments,
              (QStringList{"meeting-stranded-save", "--session", "live-one"}));
}

// The orphan list is not empty here, yet its one capture has a single chunk file and does not
// count towards showing the banner.
TEST_F(MeetingLibraryBodyTest, onlyUnrecoverableOrphansShowNoBanner) {
    model().captureHealth().orphanCaptures.set(
        JSONArray{JSONObject{{"sessionId", "single"}, {"chunkFiles", JSONValue(1.0)}}});
    EXPECT_FALSE(body().banner()->isVisible());
}

TEST_F(MeetingLibraryBodyTest, aDomainChangeSearchesOnlyWhileAQueryIsActive) {
    MeetingLibraryBody& shown = body();
    // Without a query the filter works on the rows already loaded, so neither a search nor a
    // reload of the month may be sent, even a full second later.
    model().meetingLibrary().libraryDomainFilter.set(QStringLiteral("sales"));
    clock.advance(1);
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library-search")), 0);
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library")), 0);

    // setText emits textChanged but not textEdited, so the search depends on the toolbar reacting
    // to the former.
    shown.toolbar()->queryField()->setText(QStringLiteral("budget"));
    clock.advance(0.35);
    ASSERT_EQ(callsOf(QStringLiteral("meetings-library-search")), 1);
    model().meetingLibrary().libraryDomainFilter.set(QStringLiteral("work"));
    // The same value again is no change.
    model().meetingLibrary().libraryDomainFilter.set(QStringLiteral("work"));
    clock.advance(0.35);
    ASSERT_EQ(callsOf(QStringLiteral("meetings-library-search")), 2);
    const QStringList arguments = helper.request(latestCall(QStringLiteral("meetings-library-search"))).arguments;
    // Reads the value that follows the flag. If the flag were absent, indexOf would give -1 and
    // the read would land on index 0, so the comparison fails without going out of range.
    EXPECT_EQ(arguments.at(arguments.indexOf("--domain") + 1), "work");
}

TEST_F(MeetingLibraryBodyTest, threeKeystrokesWithinThePauseSendOneSearchAndClearingSendsNone) {
    MeetingLibraryBody& shown = body();
    QLineEdit* field = shown.toolbar()->queryField();
    // The texts arrive at 0, 0.1 and 0.2 seconds, and the clock stands at 0.3 after the loop. The
    // further 0.35 brings it to 0.65, by which time separate timers for each text would have sent
    // three searches; one call shows that each change replaces the pending one.
    for (const char* typed : {"bu", "bud", "budg"}) {
        field->setText(QString::fromLatin1(typed));
        clock.advance(0.1);
    }
    clock.advance(0.35);
    ASSERT_EQ(callsOf(QStringLiteral("meetings-library-search")), 1);
    const QStringList arguments = helper.request(latestCall(QStringLiteral("meetings-library-search"))).arguments;
    EXPECT_EQ(arguments.at(arguments.indexOf("--query") + 1), "budg");

    // The clear button's visibility is updated through the event loop, so it has to run before the
    // check.
    processPendingEvents();
    ASSERT_TRUE(shown.toolbar()->clearButton()->isVisible());
    shown.toolbar()->clearButton()->click();
    clock.advance(1);
    processPendingEvents();
    // The count stays at the one earlier search: clearing sends nothing and leaves nothing
    // pending. It also has to empty both the model's query and the field, and bring the calendar
    // back.
    EXPECT_EQ(callsOf(QStringLiteral("meetings-library-search")), 1);
    EXPECT_EQ(model().librarySearch().libraryQuery.get(), "");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(shown.contentState(), MeetingLibraryContent::empty);
    EXPECT_TRUE(shown.calendar()->isVisible());
}

TEST_F(MeetingLibraryBodyTest, appearingAfterAWhileReloadsTheCapturesQuietlyAndTheEngineStatus) {
    int engineLoads = 0;
    // Starts from the fixture's parts and replaces two callables, so the rest of the body is wired
    // as in the other tests.
    MeetingLibraryParts parts = meetingLibraryParts();
    parts.loadEngineStatus = [&engineLoads] { ++engineLoads; };
    parts.suggestedMerges = [] { return qint64(4); };
    MeetingLibraryBody& shown = body(parts);
    EXPECT_EQ(callsOf(QStringLiteral("meeting-orphans")), 1);
    EXPECT_EQ(engineLoads, 1);
    EXPECT_EQ(shown.toolbar()->suggestionsButton()->text(), "Suggested merges · 4");
    // The load is refused on purpose. A quiet load must not put its failure into the model's
    // shared error.
    answer(QStringLiteral("meeting-orphans"), refusal(QStringLiteral("Server stopped")));
    processPendingEvents();
    EXPECT_FALSE(model().core().error.get());
    // Advances by exactly the limit, so reaching it already has to count as long enough for a
    // reload.
    clock.advance(MeetingLibraryBody::recheckAfterSeconds);
    // Showing a visible widget again sends no show event, so it has to be hidden first to appear a
    // second time.
    shown.hide();
    shown.show();
    processPendingEvents();
    EXPECT_EQ(callsOf(QStringLiteral("meeting-orphans")), 2);
    EXPECT_EQ(engineLoads, 2);
}

TEST_F(MeetingLibraryBodyTest, theMonthListBuildsItsRowsLazily) {
    QList<LibraryMeeting> month;
    // The meetings share one date, so the index in the filename is what keeps their record ids
    // apart.
    for (int index = 0; index < 200; ++index)
        month << libraryBodyMeeting(QStringLiteral("m%1.md").arg(index), QStringLiteral("2025-03-14"));
    model().meetingLibrary().libraryMeetings.set(month);
    MeetingLibraryBody& shown = body();
    // The cast gives null if the content is some other widget, which the assertion catches before
    // the list is used.
    auto* list = qobject_cast<MeetingLazyList*>(shown.content());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 200);
    // rowCount covers the whole month, while builtRows counts the rows that have been created so
    // far. The checks compare sizes and avoid an exact number, because how many rows fit depends
    // on their height.
    EXPECT_LT(list->builtRows(), 200);
    const qsizetype before = list->builtRows();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    processPendingEvents();
    EXPECT_GT(list->builtRows(), before);
}

// The widget is passed in directly, so neither a window nor real keyboard focus is needed. A
// widget with text but no selection gives no result, and neither does null, the case where nothing
// has focus.
TEST(MeetingsCopyShortcut, copiesTheFocusedSelectionOnlyWhenThereIsOne) {
    QLabel title(QStringLiteral("Quarterly planning"));
    // A QLabel can hold a selection only while its text is selectable; without these flags
    // setSelection would do nothing.
    title.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(meetingFocusedSelection(&title));
    // The arguments are start and length, so 0 and 9 cover the nine letters of "Quarterly".
    title.setSelection(0, 9);
    EXPECT_EQ(meetingFocusedSelection(&title), QStringLiteral("Quarterly"));
    QLineEdit field(QStringLiteral("budget"));
    EXPECT_FALSE(meetingFocusedSelection(&field));
    field.selectAll();
    EXPECT_EQ(meetingFocusedSelection(&field), QStringLiteral("budget"));
    EXPECT_FALSE(meetingFocusedSelection(nullptr));
}

}  // namespace
