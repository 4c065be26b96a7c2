// A walk through the sections with rows enough to scroll: the user scrolls to the middle and
// places a cursor in a field; the model is then published five times with nothing changed and once
// with a status tick, and the scroll, the focus and the cursor are where the user left them, in
// the very rows they were in.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/library/meeting_library_parts.h"
#include "activity/meetings/library/meeting_library_toolbar.h"
#include "activity/memories/context/context_list_view.h"
#include "activity/memories/learning/knowledge_pane_view.h"
#include "activity/memories/learning/learning_list_view.h"
#include "activity/messages/list/messages_list_view.h"
#include "activity/sessions/session_chat_composer.h"
#include "activity/sessions/session_detail_pane.h"
#include "activity/speakers/meetings_to_review_list.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/tasks_list_view.h"
#include "activity_test_host.h"
#include "app/controller/controller_fixture.h"
#include "sessions_session_support.h"
#include "support-app/event_loop.h"

namespace {

// Runs one scroll, focus and cursor check over a table of views, one test case per table row. Each
// row pairs a function that fills the model and returns a new view with one that readies the
// view's input field. The parameterised test calls the first, shows and scrolls the view, calls
// the second, then signals changes and compares widget pointers and positions with those taken
// earlier. The order matters: the scroll lookup skips areas that are not visible, so it works only
// once the view has been shown. To cover another view, add a table row with enough data to pass
// the scroll range check.
struct PlaceWalkSection {
    const char* name;
    // Fills the model with rows enough to scroll and builds the section's view.
    std::function<QWidget*(ControllerModel&, ActivityWindowHost&)> open;
    // The section's field where it has one, with its text typed and its cursor placed; null when
    // the section has no field.
    std::function<QWidget*(QWidget* view)> placeCursor = [](QWidget*) -> QWidget* { return nullptr; };
};

// Types into a line field as the user would and leaves its cursor inside the text.
QWidget* typedInto(QLineEdit* field, const QString& text) {
    // Sends real key events, so the field's own typing handlers run, which setText would not do in
    // the same way. Empty text leaves the field's content as it was.
    if (!text.isEmpty()) QTest::keyClicks(field, text);
    // Half the text's length, so a cursor thrown back to either end shows up as a change. "a task
    // being typed" has 18 characters, so the cursor sits at 9; an empty field gives 0.
    field->setCursorPosition(field->text().size() / 2);
    return field;
}

// The Tasks section's body with the window state and actions it needs, as the window holds them.
class TasksWalkView : public QWidget {
public:
    explicit TasksWalkView(ControllerModel& model) : actions_(model, state_, this) {
        body_ = new TasksListBody(actions_, this);
        (new QVBoxLayout(this))->addWidget(body_);
    }
    TasksListBody* body() const { return body_; }

private:
    // Must stay declared above actions_, which receives a reference to it in the constructor;
    // members are built in declaration order.
    TaskWindowState state_;
    TaskActions actions_;
    TasksListBody* body_;
};

// Rows that leave out the third entry get the default placeCursor, which returns null, and the
// test then checks their scroll alone.
const PlaceWalkSection placeWalkSections[] = {
    {"session transcript",
     [](ControllerModel& model, ActivityWindowHost&) -> QWidget* {
         model.sessionList().openClaudeRow.set(sessionsTestRow("s", "Open session"));
         ClaudeSessionDetail detail;
         detail.title = QStringLiteral("Open session");
         // Even turns come from the user and odd ones from the assistant, so the transcript starts
         // with the user at 0 and ends with the assistant at 79.
         for (int turn = 0; turn < 80; ++turn)
             detail.turns.append({QString::number(turn), turn % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                  QStringLiteral("Turn %1 of a long transcript").arg(turn), {}});
         model.sessionDetail().claudeSessionDetail.set(detail);
         return new SessionDetailPane(model);
     },
     [](QWidget* view) -> QWidget* {
         auto* composer = qobject_cast<SessionDetailPane*>(view)->composer()->field();
         composer->setPlainText(QStringLiteral("a reply being typed"));
         QTextCursor place = composer->textCursor();
         // Position 4 of "a reply being typed" falls after "a re", inside the second word and away
         // from both ends.
         place.setPosition(4);
         // textCursor() hands out a copy, so the moved cursor has no effect on the composer until
         // it is set back.
         composer->setTextCursor(place);
         return composer;
     }},
    {"memories",
     [](ControllerModel& model, ActivityWindowHost& host) -> QWidget* {
         QList<ContextRecord> records;
         for (int index = 0; index < 60; ++index)
             records.append(ContextRecord{QStringLiteral("m%1").arg(index), QStringLiteral("Memory %1").arg(index),
                                          QStringLiteral("3 meetings"), QString(), QString(), std::nullopt, 3, false});
         // Starts from the current status and changes just the memory fields, so the rest of the
         // status keeps its values. The count matches the 60 records set below.
         ServerStatus status = model.core().status.get();
         status.memoryAvailable = true;
         status.memoryCount = 60;
         model.core().status.set(status);
         model.contextRecords().memoryRecords.set(records);
         return new ContextListView(model, host, QStringLiteral("memory"));
     },
     [](QWidget* view) -> QWidget* {
         // Nothing is typed here, and the cursor stays wherever the field has it. If no line edit
         // were found, the result would be null and the focus checks would be skipped.
         return qobject_cast<ContextListView*>(view)->searchBar()->findChild<QLineEdit*>();
     }},
    {"learning",
     [](ControllerModel& model, ActivityWindowHost& host) -> QWidget* {
         QList<LearningEvent> events;
         for (int index = 0; index < 200; ++index) {
             LearningEvent event;
             event.id = QStringLiteral("evt_%1").arg(index);
             event.title = QStringLiteral("Learned thing %1").arg(index);
             event.eventType = QStringLiteral("captured");
             event.store = QStringLiteral("bot_memory");
             events.append(event);
         }
         model.learningFeed().learningEvents.set(events);
         return new LearningListView(model, host, LearningFilter::recent);
     }},
    {"tasks",
     [](ControllerModel& model, ActivityWindowHost&) -> QWidget* {
         QList<TaskRow> tasks;
         for (int index = 0; index < 60; ++index) {
             TaskRow task;
             task.id = QStringLiteral("t%1").arg(index);
             task.domain = QStringLiteral("personal");
             task.title = task.text = QStringLiteral("Task %1").arg(index);
             task.column = task.section = QStringLiteral("today");
             tasks.append(task);
         }
         model.tasks().tasks.set(tasks);
         return new TasksWalkView(model);
     },
     [](QWidget* view) -> QWidget* {
         return typedInto(static_cast<TasksWalkView*>(view)->body()->captureField(), QStringLiteral("a task being typed"));
     }},
    {"meetings library",
     [](ControllerModel& model, ActivityWindowHost&) -> QWidget* {
         QList<LibraryMeeting> month;
         for (int index = 0; index < 60; ++index) {
             LibraryMeeting meeting;
             meeting.filename = QStringLiteral("m%1.md").arg(index);
             meeting.month = QStringLiteral("2025-03");
             meeting.date = QStringLiteral("2025-03-14");
             meeting.domain = QStringLiteral("work");
             meeting.title = QStringLiteral("Meeting %1").arg(index);
             // Built from the same domain, month and filename as the fields above, for example
             // "work:2025-03:m7.md", which makes it different for each meeting.
             meeting.recordId = QStringLiteral("work:2025-03:") + meeting.filename;
             month.append(meeting);
         }
         model.meetingLibrary().libraryMeetings.set(month);
         return new MeetingLibraryBody(model, meetingLibraryParts(), [](const LibraryMeeting&) {});
     },
     [](QWidget* view) -> QWidget* {
         return typedInto(qobject_cast<MeetingLibraryBody*>(view)->toolbar()->queryField(), QString());
     }},
    {"messages",
     [](ControllerModel& model, ActivityWindowHost& host) -> QWidget* {
         QList<GlassesTurn> turns;
         // Times rise by 60 from one turn to the next, so no two turns share one; the last is 59 *
         // 60 = 3540 above the first.
         for (int index = 0; index < 60; ++index)
             turns.append(GlassesTurn::make(QStringLiteral("turn%1").arg(index), index, 1'742'292'000.0 + index * 60,
                                            QStringLiteral("Question %1").arg(index), QStringLiteral("Answer %1").arg(index),
                                            QStringLiteral("s1"), QStringLiteral("glasses")));
         model.recentTurns().recentMessages.set(turns);
         return new MessagesListView(host, {});
     },
     [](QWidget* view) -> QWidget* {
         return typedInto(qobject_cast<MessagesListView*>(view)->searchField(), QString());
     }},
    {"knowledge search",
     [](ControllerModel& model, ActivityWindowHost& host) -> QWidget* {
         QList<GraphEntity> hits;
         for (int index = 0; index < 60; ++index) {
             GraphEntity entity;
             entity.id = QStringLiteral("Acme %1").arg(index);
             entity.type = QStringLiteral("company");
             entity.degree = index;
             hits.append(entity);
         }
         model.knowledgeGraph().graphQuery.set(QStringLiteral("Acme"));
         model.knowledgeGraph().graphSearchHits.set(hits);
         // Taken from the list itself, so the total stays equal to the number of hits if the
         // loop's count is changed.
         model.knowledgeGraph().graphSearchTotal.set(hits.size());
         return new KnowledgePaneView(model, host);
     },
     [](QWidget* view) -> QWidget* {
         return typedInto(qobject_cast<KnowledgePaneView*>(view)->searchBar()->field(), QString());
     }},
    {"speakers meetings to review",
     [](ControllerModel& model, ActivityWindowHost&) -> QWidget* {
         QList<ReviewableMeeting> meetings;
         for (int index = 0; index < 60; ++index) {
             ReviewableMeeting meeting;
             meeting.sessionId = QStringLiteral("session-%1").arg(index);
             meeting.title = QStringLiteral("Meeting to review %1").arg(index);
             meeting.date = QStringLiteral("2026-05-02");
             meetings.append(meeting);
         }
         model.reviewInbox().reviewableMeetings.set(meetings);
         return new MeetingsToReviewList(model, [](const QString&) {});
     }},
};

class ViewPlaceWalkTest : public ControllerFixture, public ::testing::WithParamInterface<PlaceWalkSection> {
protected:
    // The scroll area that has the most to scroll.
    static QScrollArea* longestScroll(QWidget* view) {
        // Stays null when the view has no visible scroll area, which the callers have to allow
        // for. On a tie the area found first wins, since a later one must have a strictly larger
        // maximum.
        QScrollArea* longest = nullptr;
        for (QScrollArea* area : view->findChildren<QScrollArea*>())
            if (area->isVisible() && (!longest || area->verticalScrollBar()->maximum() >
                                                      longest->verticalScrollBar()->maximum()))
                longest = area;
        return longest;
    }
    void publishAll() {
        // Emits the change signal directly and sets no value, so listeners are told of a change
        // while the data stays the same. A state object missing from this list is not published by
        // the walk, so add new ones here.
        for (ModelState* state : std::initializer_list<ModelState*>{
                 &model().core(), &model().sessionList(), &model().sessionDetail(), &model().sessionStream(),
                 &model().sessionSearch(), &model().contextRecords(), &model().learningFeed(), &model().graphEntity(),
                 &model().tasks(), &model().domains(), &model().meetingLibrary(), &model().librarySearch(),
                 &model().reviewInbox(), &model().recentTurns(), &model().archive(), &model().knowledgeGraph(),
                 &model().speakerReview(), &model().voices(), &model().appearance()})
            emit state->changed();
        // Lets updates that listeners have queued run before the next round or the checks.
        processPendingEvents();
    }
};

}  // namespace

TEST_P(ViewPlaceWalkTest, ScrollFocusAndCursorSurvivePublishesThatChangeNothingDrawn) {
    // Declared before the view so that it outlives it; the view is destroyed first when the test
    // ends.
    ActivityTestHost host(model());
    std::unique_ptr<QWidget> view(GetParam().open(model(), host));
    view->resize(760, 560);
    view->show();
    processPendingEvents();

    QScrollArea* scroll = longestScroll(view.get());
    ASSERT_NE(scroll, nullptr);
    // Guards the test itself: with too few rows there would be little to scroll, and a kept
    // position would prove nothing. The smallest range that passes, 401, gives a middle of 200.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 400);
    const int middle = scroll->verticalScrollBar()->maximum() / 2;
    scroll->verticalScrollBar()->setValue(middle);
    processPendingEvents();
    // Read back after events have run, in case layout work moved the bar from the requested
    // middle. It is also taken before the field gets focus, so a scroll caused by focusing would
    // fail the later comparison.
    const int scrolled = longestScroll(view.get())->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // A field of the section, when it has one, holds the focus and a cursor inside its text.
    QWidget* field = GetParam().placeCursor(view.get());
    if (field) {
        // QApplication::focusWidget() reports a widget only in the active window, so the window is
        // activated before the field asks for focus.
        view->activateWindow();
        field->setFocus();
        processPendingEvents();
    }
    const auto cursorOf = [field]() -> int {
        // With no field, both casts give null and the result is -1. Another kind of editor would
        // also give -1 each time, so its cursor would not really be compared; add a branch here
        // for it.
        if (auto* line = qobject_cast<QLineEdit*>(field)) return line->cursorPosition();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) return edit->textCursor().position();
        return -1;
    };
    const int cursor = cursorOf();

    for (int publish = 0; publish < 5; ++publish) publishAll();
    ServerStatus status = model().core().status.get();
    // Flipping the flag makes the new status differ from the stored one whichever value it had, so
    // this publish carries a real change, unlike the five before it.
    status.recoveryInstalled = !status.recoveryInstalled;
    model().core().status.set(status);
    processPendingEvents();

    // Searched for afresh instead of reusing the earlier pointer, so a view that had built a new
    // scroll area would return a different one here.
    QScrollArea* after = longestScroll(view.get());
    ASSERT_NE(after, nullptr);
    // Nothing drawn changed, so nothing was built again.
    EXPECT_EQ(after, scroll) << GetParam().name;
    EXPECT_EQ(after->verticalScrollBar()->value(), scrolled) << GetParam().name;
    if (field) {
        EXPECT_EQ(QApplication::focusWidget(), field) << GetParam().name;
        EXPECT_EQ(cursorOf(), cursor) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, ViewPlaceWalkTest, ::testing::ValuesIn(placeWalkSections),
                         [](const ::testing::TestParamInfo<PlaceWalkSection>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "session transcript" becomes "sessiontranscript". Names
                             // must still differ from each other once their spaces are gone.
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });
