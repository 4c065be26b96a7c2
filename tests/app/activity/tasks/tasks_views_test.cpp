// The Tasks section on screen (offscreen): choosing it loads the domains, reconciles the capture
// domain and loads the list; while a list command runs Capture and every row's buttons are off
// and a row's text still opens its sheet; the scrim holds a busy sheet open; one schedule
// popover shows at a time and closing it forgets it.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QToolButton>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_detail_sheet.h"
#include "activity/tasks/task_row_view.h"
#include "activity/tasks/task_schedule_calendar.h"
#include "activity/tasks/task_schedule_picker.h"
#include "activity/tasks/task_schedule_popover.h"
#include "activity/tasks/tasks_feature.h"
#include "activity/tasks/tasks_list_view.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_combo_box.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_palette.h"
#include "design/cards/kiv_row_card.h"
#include "support-app/event_loop.h"
#include "support-app/window_activation.h"
#include "support-app/locale_clock_text.h"

namespace {

// The domain is "personal", one of the two names shownWith offers. Without a doneWhen argument the
// row lacks a finish line, and its Run now button is therefore off; tests that need to press it
// pass "Shipped".
JSONObject tasksViewRow(const QString& id, const QString& doneWhen = {}) {
    JSONObject row{{"id", id}, {"domain", "personal"}, {"title", QStringLiteral("Task ") + id},
                   {"column", "today"}, {"section", "today"}};
    if (!doneWhen.isEmpty()) row.insert("doneWhen", doneWhen);
    return row;
}

// Puts the real window over the scripted helper. Tests act through widgets or through the
// feature's actions and check both sides. The window is a member here and the model belongs to the
// base class, so the window is destroyed first.
class TasksViewsTest : public ControllerFixture {
protected:
    ActivityWindow& window() {
        ActivityFeatures features;
        auto feature = std::make_unique<TasksFeature>(model());
        // The plain pointer has to be taken before the feature is moved away. From then on the
        // window's features own it, so feature_ is usable only while window_ lives.
        feature_ = feature.get();
        features.add(std::move(feature));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        // A set size, so the checks on scrolling and on where the calendar fits start from the
        // same room each time.
        window_->resize(920, 680);
        window_->show();
        window_->select(ActivitySection::tasks);
        processPendingEvents();
        return *window_;
    }
    // Opens the section with two domains offered and these rows listed.
    TasksListBody* shownWith(const JSONArray& rows) {
        // The replies must come in this order. Choosing the section sends "domains", and the
        // "tasks" call is made after that answer has been processed; answering it earlier would
        // find no such call.
        window();
        answer(QStringLiteral("domains"),
               ScriptedHelperRunner::success(JSONObject{
                   {"domains", JSONValue(JSONArray{JSONObject{{"name", "personal"}}, JSONObject{{"name", "work"}}})}}));
        processPendingEvents();
        answer(QStringLiteral("tasks"), ScriptedHelperRunner::success(JSONObject{{"tasks", JSONValue(rows)}}));
        processPendingEvents();
        // The result is null when the list did not appear, which is why callers assert on it
        // before using it.
        return window_->contentView()->findChild<TasksListBody*>();
    }
    // Looked up afresh at each call and null if there is no overlay, so a test holds no pointer
    // from before the sheet was first opened.
    TaskDetailOverlay* overlay() const { return window_->contentView()->findChild<TaskDetailOverlay*>(); }

    std::unique_ptr<ActivityWindow> window_;
    TasksFeature* feature_ = nullptr;
};

}  // namespace

TEST_F(TasksViewsTest, choosingTheSectionLoadsDomainsReconcilesThenLoadsTheList) {
    TasksListBody* body = shownWith({tasksViewRow("t1"), tasksViewRow("t2")});
    ASSERT_NE(body, nullptr);
    // The anchored pattern keeps these two names and drops any other command. Comparing the whole
    // list then shows both the order and that each was sent once.
    EXPECT_EQ(subcommands().filter(QRegularExpression("^(domains|tasks)$")), (QStringList{"domains", "tasks"}));
    // The starting domain is not among the offered ones, so the first, "personal", is taken. The
    // picker is checked as well as the state, since either could be updated without the other.
    EXPECT_EQ(window_->windowState().tasks.taskDomain, QStringLiteral("personal"));
    EXPECT_EQ(body->domainPicker()->currentData().toString(), QStringLiteral("personal"));
    EXPECT_NE(qobject_cast<KivComboBox*>(body->domainPicker()), nullptr) << "the design's picker";
    EXPECT_EQ(body->domainPicker()->width(), 140);
    EXPECT_EQ(body->rows().size(), 2);
    auto* frame = qobject_cast<ActivitySectionListFrame*>(body->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->header(), nullptr);
    EXPECT_NE(frame->header()->statsRow(), nullptr);
}

TEST_F(TasksViewsTest, aRunningCommandDisablesCaptureAndEveryRowWhileTheTextStillOpensTheSheet) {
    // Both rows have a finish line, so their Run buttons start out on and their being off later
    // can be put down to the running command.
    TasksListBody* body = shownWith({tasksViewRow("t1", "Shipped"), tasksViewRow("t2", "Shipped")});
    ASSERT_NE(body, nullptr);
    // Capture is off for a blank field anyway. Typing a text first makes sure that the running
    // command is what turns it off below.
    QTest::keyClicks(body->captureField(), QStringLiteral("Buy milk"));
    processPendingEvents();
    EXPECT_TRUE(body->captureButton()->isEnabled());
    QList<TaskRowView*> rows = body->rows();
    ASSERT_EQ(rows.size(), 2);
    rows.first()->runButton()->click();
    processPendingEvents();
    EXPECT_FALSE(body->captureButton()->isEnabled());
    // The rows are asked for again after the state has changed, so the checks look at the widgets
    // now in the list.
    rows = body->rows();
    for (TaskRowView* row : rows) {
        EXPECT_FALSE(row->scheduleButton()->isEnabled());
        EXPECT_FALSE(row->runButton()->isEnabled());
        EXPECT_FALSE(row->checkButton()->isEnabled());
    }
    // A disabled button does not handle the click itself, so the press could pass on to the row
    // behind it, where a click may open the sheet. Nothing must open here.
    QTest::mouseClick(rows.last()->runButton(), Qt::LeftButton, {}, rows.last()->runButton()->rect().center());
    processPendingEvents();
    EXPECT_FALSE(feature_->actions()->taskDetail().has_value()) << "a button that is off opens nothing";
    auto* text = rows.last()->findChild<SessionsText*>(QStringLiteral("taskText"));
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    processPendingEvents();
    ASSERT_TRUE(feature_->actions()->taskDetail().has_value());
    // The sheet belongs to t2 while the command runs for t1: reading another task is not held up
    // by the wait.
    EXPECT_EQ(feature_->actions()->taskDetail()->id, QStringLiteral("t2"));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isVisible());

    // A refusal needs no list reply, so the buttons must come back on from this one answer.
    answer(QStringLiteral("task-run"), refusal(QStringLiteral("The task could not be started (HTTP 409).")));
    processPendingEvents();
    EXPECT_TRUE(body->captureButton()->isEnabled());
    for (TaskRowView* row : body->rows()) EXPECT_TRUE(row->runButton()->isEnabled());
}

// The list at its top, the first row's Done (or Capture) clicked and failing: the list stays where
// the user was while the command runs and after its failure, as every other section's does.
TEST_F(TasksViewsTest, aFailedCommandLeavesTheListWhereItWas) {
    // The last member prepares the case and returns the button to press. Done needs no
    // preparation, while Capture has to have a text typed first or its button would be off.
    struct Case {
        const char* name;
        const char* subcommand;
        std::function<QAbstractButton*(TasksListBody*)> click;
    };
    const Case cases[] = {
        {"Done", "task-check", [](TasksListBody* body) -> QAbstractButton* { return body->rows().first()->checkButton(); }},
        {"Capture", "task-capture",
         [](TasksListBody* body) -> QAbstractButton* {
             QTest::keyClicks(body->captureField(), QStringLiteral("Buy milk"));
             return body->captureButton();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JSONArray rows;
        // Forty rows are far more than the window can show, so the list has a real distance to
        // scroll.
        for (int index = 1; index <= 40; ++index) rows.append(tasksViewRow(QStringLiteral("t%1").arg(index)));
        TasksListBody* body = shownWith(rows);
        ASSERT_NE(body, nullptr);
        // Several scroll areas may exist in the section. The visible one with the longest range is
        // taken to be the list.
        QScrollArea* list = nullptr;
        for (QScrollArea* area : window_->contentView()->findChildren<QScrollArea*>())
            if (area->isVisible() && (!list || area->verticalScrollBar()->maximum() > list->verticalScrollBar()->maximum()))
                list = area;
        ASSERT_NE(list, nullptr);
        // Guards the checks below: in a list with nothing to scroll, the position would be 0
        // whatever happened.
        ASSERT_GT(list->verticalScrollBar()->maximum(), 400);
        ASSERT_EQ(list->verticalScrollBar()->value(), 0);

        QAbstractButton* button = c.click(body);
        // Lets the typed text reach the Capture button, which has to be on before it is clicked.
        processPendingEvents();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        processPendingEvents();
        // The running command turns the clicked button off. Qt moves the focus on from a disabled
        // widget, and a scroll area may scroll to bring the new holder into view, which would
        // carry the list away from its top.
        EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "while the command runs";
        answer(QString::fromLatin1(c.subcommand), refusal(QStringLiteral("The server could not save this (HTTP 500).")));
        processPendingEvents();
        EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "after its failure";
        // Ends the window so that the next case builds its own. feature_ and the widgets found
        // above are gone after this and must not be used.
        window_.reset();
    }
}

TEST_F(TasksViewsTest, theScrimHoldsABusySheetOpenAndClosesAnIdleOne) {
    TasksListBody* body = shownWith({tasksViewRow("t1", "Shipped")});
    ASSERT_NE(body, nullptr);
    feature_->actions()->openTaskDetail(body->rows().first()->task());
    processPendingEvents();
    TaskDetailOverlay* layer = overlay();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->sheet(), nullptr);
    EXPECT_TRUE(layer->sheet()->runNowButton()->isEnabled());
    // No warning widget exists at all when the task has a finish line; the sheet does not merely
    // hide one.
    EXPECT_EQ(layer->sheet()->warning(), nullptr);
    layer->sheet()->runNowButton()->click();
    processPendingEvents();
    EXPECT_FALSE(layer->sheet()->runNowButton()->isEnabled());
    // A point near the layer's corner stands for the scrim. The assertion makes sure that it lies
    // outside the card, since a click on the card would prove nothing about the scrim.
    const QPoint corner(4, 4);
    ASSERT_FALSE(layer->card()->geometry().contains(corner));
    QTest::mouseClick(layer, Qt::LeftButton, {}, corner);
    processPendingEvents();
    EXPECT_TRUE(feature_->actions()->taskDetail().has_value()) << "a busy sheet ignores the scrim";
    // A click on the sheet's own margin is not a click on the scrim, so it must leave the sheet
    // open too.
    QTest::mouseClick(layer->sheet(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(feature_->actions()->taskDetail().has_value());

    answer(QStringLiteral("task-run"), refusal(QStringLiteral("The task could not be started (HTTP 409).")));
    processPendingEvents();
    // The sheet is fetched again from the layer after the reply, because a change of state may
    // have replaced it.
    ASSERT_NE(layer->sheet(), nullptr);
    EXPECT_FALSE(layer->sheet()->error()->isHidden());
    // The same click as before, now with no command running: the busy flag is the difference that
    // lets it close the sheet.
    QTest::mouseClick(layer, Qt::LeftButton, {}, corner);
    processPendingEvents();
    EXPECT_FALSE(feature_->actions()->taskDetail().has_value());
    // The layer outlives the sheet's closing and is merely hidden, so the pointer can still be
    // asked.
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(TasksViewsTest, aSheetWithoutAFinishLineWarnsAndKeepsRunNowOff) {
    TasksListBody* body = shownWith({tasksViewRow("t1")});
    ASSERT_NE(body, nullptr);
    feature_->actions()->openTaskDetail(body->rows().first()->task());
    processPendingEvents();
    TaskDetailSheet* sheet = overlay()->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->warning(), nullptr);
    EXPECT_EQ(sheet->warning()->fullText(), QStringLiteral("Run now needs a finish line."));
    EXPECT_FALSE(sheet->runNowButton()->isEnabled());
    // Scheduling does not need a finish line; the warning holds back Run now alone.
    EXPECT_TRUE(sheet->scheduleButton()->isEnabled());
}

TEST_F(TasksViewsTest, aRowOffersRunNowOnlyWhereItsSheetWould) {
    // Has a finish line but an agent already at work, so the reason for its button being off
    // differs from the first row's.
    JSONObject running = tasksViewRow("t3", "Shipped");
    running.insert("agentState", "running");
    TasksListBody* body = shownWith({tasksViewRow("t1"), tasksViewRow("t2", "Shipped"), running});
    ASSERT_NE(body, nullptr);
    // Taken once and used through the whole loop, which relies on opening and closing a sheet
    // leaving the row widgets in place.
    const QList<TaskRowView*> rows = body->rows();
    ASSERT_EQ(rows.size(), 3);
    struct Case {
        TaskRowView* row;
        bool enabled;
        QString tip;
    };
    // One row for each outcome: no finish line, ready to run, already running. The tooltip gives
    // the reason when the button is off and is empty when it is on.
    for (const Case& expected : {Case{rows[0], false, QStringLiteral("Run now needs a finish line.")},
                                 Case{rows[1], true, QString()},
                                 Case{rows[2], false, QStringLiteral("This task is already running.")}}) {
        SCOPED_TRACE(expected.row->task().id.toStdString());
        EXPECT_EQ(expected.row->runButton()->isEnabled(), expected.enabled);
        EXPECT_EQ(expected.row->runButton()->toolTip(), expected.tip);
        // The row says it too, where a glance reads it: a missing finish line (RUNNING is a tag).
        const SessionsText* note = expected.row->findChild<SessionsText*>(QStringLiteral("taskRunNowNote"));
        if (expected.row == rows[0]) {
            ASSERT_NE(note, nullptr);
            // Asks about visibility relative to the row, so the answer does not depend on whether
            // the row is scrolled into view.
            EXPECT_TRUE(note->isVisibleTo(expected.row));
            EXPECT_EQ(note->fullText(), expected.tip);
        } else {
            EXPECT_EQ(note, nullptr);
        }
        // Schedule stays on in all three rows, including the one whose agent is running.
        EXPECT_TRUE(expected.row->scheduleButton()->isEnabled());
        feature_->actions()->openTaskDetail(expected.row->task());
        processPendingEvents();
        ASSERT_NE(overlay()->sheet(), nullptr);
        // Compares the sheet's button with the same expected value as the row's, so the two cannot
        // drift apart without a failure here.
        EXPECT_EQ(overlay()->sheet()->runNowButton()->isEnabled(), expected.enabled) << "the row and its sheet agree";
        feature_->actions()->closeTaskDetail();
        processPendingEvents();
    }
}

TEST_F(TasksViewsTest, aSheetBuiltAgainForItsReloadedTaskKeepsTheFieldBeingTypedIn) {
    TasksListBody* body = shownWith({tasksViewRow("t1", "Shipped")});
    ASSERT_NE(body, nullptr);
    feature_->actions()->openTaskDetail(body->rows().first()->task());
    processPendingEvents();
    TaskDetailSheet* first = overlay()->sheet();
    ASSERT_NE(first, nullptr);
    QPlainTextEdit* editor = first->editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" today"));
    // Position 3 is neither the start nor the end of the text, so finding it again later shows
    // that it was carried over and is not a new editor's default.
    QTextCursor place = editor->textCursor();
    place.setPosition(3);
    editor->setTextCursor(place);
    processPendingEvents();
    ASSERT_TRUE(editor->hasFocus());

    // "Set" shows the reloaded row, which builds the sheet again.
    first->setButton()->click();
    answer(QStringLiteral("task-set-done-when"), ScriptedHelperRunner::success(JSONObject{}));
    processPendingEvents();
    answer(QStringLiteral("tasks"),
           ScriptedHelperRunner::success(JSONObject{{"tasks", JSONValue(JSONArray{tasksViewRow("t1", "Shipped today")})}}));
    processPendingEvents();
    TaskDetailSheet* rebuilt = overlay()->sheet();
    ASSERT_NE(rebuilt, nullptr);
    // The old pointer is compared as an address and not read through, since its sheet has been
    // replaced by now.
    ASSERT_NE(rebuilt, first) << "the sheet was built again";
    EXPECT_TRUE(rebuilt->editor()->hasFocus());
    EXPECT_EQ(rebuilt->editor()->textCursor().position(), 3);
    // The reloaded row still has the title "Task t1", so the added " today" can come from the
    // unsaved draft alone. Rebuilding must take the draft and not the row's text.
    EXPECT_EQ(rebuilt->editor()->toPlainText(), QStringLiteral("Task t1 today"));
}

TEST_F(TasksViewsTest, bothSchedulePickersAreTheDesignsFieldWrittenAsTheLocaleWritesAMoment) {
    // A default-constructed QLocale takes the current default, which is put back at the end so
    // that later tests are not left with American formats.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TasksListBody* body = shownWith({tasksViewRow("t1", "Shipped")});
    ASSERT_NE(body, nullptr);
    body->rows().first()->scheduleButton()->click();
    processPendingEvents();
    ASSERT_NE(body->popover(), nullptr);
    // Kept while the sheet is opened, so that both pickers can be put through the same checks in
    // one loop.
    QDateTimeEdit* popoverPicker = body->popover()->picker();
    feature_->actions()->openTaskDetail(body->rows().first()->task());
    processPendingEvents();
    ASSERT_NE(overlay()->sheet(), nullptr);
    for (QDateTimeEdit* picker : {popoverPicker, overlay()->sheet()->picker()}) {
        EXPECT_NE(qobject_cast<KivField*>(picker->parentWidget()), nullptr) << "framed as every other field";
        // The surrounding field draws the border, so the picker must not draw a second one inside
        // it.
        EXPECT_FALSE(picker->hasFrame());
        EXPECT_EQ(picker->accessibleName(), QStringLiteral("Schedule for"));
        const QLineEdit* text = picker->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        // An evening hour, 21:05, has to appear as 9:05 PM, which tells the twelve-hour form from
        // the other.
        picker->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(21, 5)));
        EXPECT_EQ(text->text(), support_app::spacedAsTheLocale(QLocale(), "3/4/26 9:05 PM"));
        // The check is on the drawn width of the text in the editor's own font, because a picker
        // that is too narrow would still return the full string.
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text())) << "the moment is cut";
    }
    QLocale::setDefault(previous);
}

// The calendar is the design's, and it opens inside the window, clear of the popover's "Set".
TEST_F(TasksViewsTest, theScheduleCalendarIsTheDesignsAndOpensInsideTheWindow) {
    JSONArray rows;
    // Six rows put the last one far enough down for its calendar to need the space above the
    // field, which the loop further down depends on.
    for (int index = 1; index <= 6; ++index) rows.append(JSONValue(tasksViewRow(QStringLiteral("t%1").arg(index), "Shipped")));
    TasksListBody* body = shownWith(rows);
    ASSERT_NE(body, nullptr);
    body->rows().last()->scheduleButton()->click();
    processPendingEvents();
    TaskSchedulePopover* popover = body->popover();
    ASSERT_NE(popover, nullptr);
    QCalendarWidget* calendar = popover->picker()->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // QCalendarWidget shows weekends in red by default, so the design's colour must have been set
    // for them explicitly.
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), kivPrimaryTextColor(calendar))
        << "no red weekends";
    EXPECT_EQ(calendar->palette().color(QPalette::Highlight), KivPalette::accent.resolved(calendar));
    // These are the object names Qt gives the calendar's own arrow buttons. Finding them by name
    // depends on Qt keeping those names, hence the null check.
    for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
        const auto* button = calendar->findChild<QToolButton*>(QString::fromLatin1(arrow));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
    }
    // The month bar reads in the primary text on the card, not in the selection's colours, which
    // the calendar gives its month bar.
    const auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    // Two roles are checked because the style may draw the button with either: the one the widget
    // names as its foreground, or the one for text on a selection.
    for (const QPalette::ColorRole role : {month->foregroundRole(), QPalette::HighlightedText})
        EXPECT_EQ(month->palette().color(role), kivPrimaryTextColor(calendar)) << int(role);

    // Closes the popover opened for the colour checks, so that both passes of the loop start with
    // none showing.
    popover->close();
    processPendingEvents();

    // Opened from the first row it drops below the field, from the last it opens above it: either
    // way inside the window and clear of Set.
    for (TaskRowView* row : {body->rows().first(), body->rows().last()}) {
        row->scheduleButton()->click();
        processPendingEvents();
        popover = body->popover();
        ASSERT_NE(popover, nullptr);
        // The calendar sits in a popup window of its own, and that window is what gets placed.
        // Showing it directly stands in for pressing the picker's arrow.
        QWidget* popup = popover->picker()->calendarWidget()->window();
        popup->show();
        processPendingEvents();
        // Both rectangles are in screen coordinates. The popup is a separate window, so its
        // position cannot be compared with the main window's inner coordinates.
        const QRect inside(window_->mapToGlobal(QPoint(0, 0)), window_->size());
        const QRect shown = popup->frameGeometry();
        EXPECT_TRUE(inside.contains(shown)) << "window " << inside.y() << "-" << inside.bottom() << ", calendar "
                                            << shown.y() << "-" << shown.bottom();
        // Set is mapped to the screen as well, for the same comparison. A calendar standing over
        // it would make picking a day and confirming it awkward.
        const QRect set(popover->setButton()->mapToGlobal(QPoint(0, 0)), popover->setButton()->size());
        EXPECT_FALSE(shown.intersects(set)) << "the calendar stands over Set, opened from " << row->task().id.toStdString();
        popup->hide();
        popover->close();
        processPendingEvents();
    }
}

// The month bar holds each month's name with its menu arrow beside it and room before the year,
// in a language of long month names as in English.
TEST(TaskScheduleCalendar, EveryMonthsNameAndItsArrowFitTheMonthBar) {
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QLocale before;
        // The default has to be changed before the picker and its calendar are made, because they
        // take their language from it when they are built. It is put back as soon as they exist.
        QLocale::setDefault(locale);
        QWidget window;
        auto* picker = new QDateTimeEdit(QDateTime(QDate(2026, 12, 30), QTime(19, 15)), &window);
        // Must come before the calendar is attached: QDateTimeEdit accepts a calendar widget only
        // while its calendar popup is enabled.
        picker->setCalendarPopup(true);
        QCalendarWidget* calendar = attachTaskScheduleCalendar(picker);
        QLocale::setDefault(before);
        QWidget* popup = calendar->window();
        popup->show();
        processPendingEvents();
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        auto* year = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        ASSERT_NE(month, nullptr);
        ASSERT_NE(year, nullptr);
        // The width the style itself reserves for a menu arrow, so the check follows the
        // platform's style and not a guessed number.
        const int arrow = month->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, month);
        for (int page = 1; page <= 12; ++page) {
            // The month button's text changes with the page, so going through all twelve covers
            // the longest name in each language. Events are processed first so that the bar has
            // been laid out for the new name.
            calendar->setCurrentPage(2026, page);
            processPendingEvents();
            const int text = month->fontMetrics().horizontalAdvance(month->text());
            // Twelve pixels are asked for beyond the name and the arrow, so that the two do not
            // touch.
            EXPECT_GE(month->width(), text + arrow + 12) << locale.name().toStdString() << " " << month->text().toStdString();
            // right() of a QRect is its last pixel inside, so a difference of 6 means five free
            // pixels between month and year.
            EXPECT_GE(year->geometry().left() - month->geometry().right(), 6) << locale.name().toStdString() << " "
                                                                             << month->text().toStdString();
        }
        popup->hide();
    }
}

TEST(TaskCalendarPlace, UnderTheFieldElseAboveItAndAlwaysInsideTheWindow) {
    // Tested as plain geometry with no widgets, so the limits can be worked out by hand against a
    // window of 900 by 600 and a calendar of 300 by 220.
    const QRect window(0, 0, 900, 600);
    const QSize size(300, 220);
    struct Case {
        QRect field;
        QPoint place;
    };
    // Below the first field the calendar spans 130 to 350 and fits. Below the second it would
    // reach 530 + 220 = 750, past 600, so it goes above at 500 - 220 = 280. The third would end at
    // 700 + 300 = 1000, so x moves back to 900 - 300 = 600. The fourth starts at -40 and is moved
    // to 0.
    for (const Case& c : {Case{QRect(100, 100, 200, 30), QPoint(100, 130)},   // room below
                          Case{QRect(100, 500, 200, 30), QPoint(100, 280)},   // above the field
                          Case{QRect(700, 100, 200, 30), QPoint(600, 130)},   // kept off the right edge
                          Case{QRect(-40, 100, 200, 30), QPoint(0, 130)}}) {  // and the left one
        EXPECT_EQ(taskCalendarPlace(c.field, size, window), QRect(c.place, size)) << c.field.y();
    }
    // Neither side has room for a height of 560: below it would end at 690, and above it would
    // start at 100 - 560 = -460. The second is pulled back to 0.
    EXPECT_EQ(taskCalendarPlace(QRect(0, 100, 200, 30), QSize(300, 560), window).topLeft(), QPoint(0, 0))
        << "too tall for either side: inside the window all the same";
    // Above this field the calendar would span 480 to 700, still past the bottom edge, so its top
    // is limited to 600 - 220 = 380.
    EXPECT_EQ(taskCalendarPlace(QRect(0, 700, 200, 30), size, window).topLeft(), QPoint(0, 380))
        << "a field below the window's edge still opens its calendar inside";
}

// The list forgets its popover as it goes; the window's features and state it reads must still be there.
TEST_F(TasksViewsTest, closingTheWindowWithASchedulePopoverOpenReadsNothingAlreadyGone) {
    TasksListBody* body = shownWith({tasksViewRow("t1")});
    ASSERT_NE(body, nullptr);
    body->rows().first()->scheduleButton()->click();
    processPendingEvents();
    ASSERT_NE(body->popover(), nullptr);
    // Destroys the window with the popover still showing. There is nothing to expect afterwards:
    // reaching the end without a crash is the result, and the events processed next cover work
    // that was queued during the teardown.
    window_.reset();
    processPendingEvents();
}

TEST(TaskSchedulePickerFormat, KeepsTheLocalesOrderAndDropsSeconds) {
    struct Case {
        QLocale locale;
        QString shown;
    };
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // The nine seconds are there to be dropped: none of the expected texts shows them.
    const QDateTime moment(QDate(2026, 3, 4), QTime(21, 5, 9));
    // The three locales differ in order, padding and clock: month first with AM/PM, day first with
    // two digits, and the C locale's month by name. A format written by hand could match one of
    // them but not all three.
    for (const Case& expected : {Case{american, support_app::spacedAsTheLocale(american, "3/4/26 9:05 PM")},
                                 Case{QLocale(QLocale::German, QLocale::Germany), "04.03.26 21:05"},
                                 Case{QLocale::c(), "4 Mar 2026 21:05"}}) {
        SCOPED_TRACE(expected.locale.name().toStdString());
        EXPECT_EQ(expected.locale.toString(moment, taskSchedulePickerFormat(expected.locale)), expected.shown);
    }
}

TEST_F(TasksViewsTest, oneSchedulePopoverShowsAtATimeAndClosingItForgetsIt) {
    TasksListBody* body = shownWith({tasksViewRow("t1"), tasksViewRow("t2")});
    ASSERT_NE(body, nullptr);
    QList<TaskRowView*> rows = body->rows();
    rows.first()->scheduleButton()->click();
    processPendingEvents();
    // Watches the first popover without owning it and turns null if it is deleted, so it can still
    // be asked about after the second one has taken its place.
    QPointer<TaskSchedulePopover> first = body->popover();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->taskID(), QStringLiteral("t1"));
    EXPECT_TRUE(first->isVisible());

    // Goes through the actions and not through the second row's button, so the replacement is
    // driven by the state alone.
    feature_->actions()->openSchedulePopover(rows.last()->task());
    processPendingEvents();
    ASSERT_NE(body->popover(), nullptr);
    EXPECT_EQ(body->popover()->taskID(), QStringLiteral("t2"));
    // Either outcome is accepted: the old popover may already be deleted or may just be hidden.
    EXPECT_TRUE(!first || !first->isVisible());
    // The first popover's closing is reported while t2 is the current one, and that report must
    // not wipe the new id.
    EXPECT_EQ(window_->windowState().tasks.schedulePopoverID, QStringLiteral("t2"));

    // Closes the widget itself, as a user would, and expects the state to follow; the opening
    // above went from the state to the widget.
    body->popover()->close();
    processPendingEvents();
    EXPECT_FALSE(window_->windowState().tasks.schedulePopoverID.has_value());
    EXPECT_EQ(body->popover(), nullptr);
}

// The sheet holds the window's keyboard: it opens on Close, Tab types into the task's text and
// Ctrl+Tab leaves it for the next control of the sheet, no Tab leaves the sheet, and Escape closes
// it as Close does and gives the focus back to the row that opened it.
TEST_F(TasksViewsTest, theSheetHoldsTheKeyboardAndItsTextTakesTabUntilCtrlTab) {
    TasksListBody* body = shownWith({tasksViewRow("t1", "Shipped")});
    ASSERT_NE(body, nullptr);
    // Keyboard focus needs an active window. Without it focusWidget() would say nothing useful and
    // the checks below would fail for the wrong reason.
    ASSERT_TRUE(activateForTest(*window_));
    QWidget* row = body->rows().first();
    // The row must hold the focus before the sheet opens, because that is the widget the last
    // expectation wants it returned to.
    row->setFocus(Qt::TabFocusReason);
    feature_->actions()->openTaskDetail(body->rows().first()->task());
    processPendingEvents();
    TaskDetailOverlay* layer = overlay();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->sheet(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), layer->sheet()->closeButton());

    QPlainTextEdit* editor = layer->sheet()->editor();
    editor->setFocus(Qt::TabFocusReason);
    // Tabs are counted before and after, so the check does not depend on where the cursor stands
    // or on tabs already in the text.
    const qsizetype tabsBefore = editor->toPlainText().count('\t');
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->toPlainText().count('\t'), tabsBefore + 1) << "Tab typed into the text";
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), editor);
    // Round the sheet's controls and back to the text, never out of the sheet.
    bool backAtTheText = false;
    // The limit of 30 steps ends the loop if the focus gets stuck among other controls;
    // backAtTheText then stays false and the check after the loop fails.
    for (int step = 0; step < 30 && !backAtTheText; ++step) {
        QWidget* focused = QApplication::focusWidget();
        // Checked before each key press, so a failure names the step at which the focus got away.
        ASSERT_TRUE(focused && layer->isAncestorOf(focused)) << "Tab " << step << " left the sheet";
        backAtTheText = focused == editor;
        if (!backAtTheText) QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(backAtTheText);

    // Sent to whichever widget has the focus, here the text editor, so the editor must not swallow
    // Escape either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(feature_->actions()->taskDetail().has_value());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), row);
}

namespace {

// Whether a screen reader walking down from `root` meets `target`.
bool inAccessibleTree(QAccessibleInterface* root, const QObject* target, int depth = 0) {
    if (!root || depth > 40) return false;
    if (root->object() == target) return true;
    for (int index = 0; index < root->childCount(); ++index)
        if (inAccessibleTree(root->child(index), target, depth + 1)) return true;
    return false;
}

}  // namespace

// Return on a row's Schedule opens its popover with the keyboard on the moment, a dialog in the
// window's tree named by its caption; the arrows change the moment, Tab stays inside, and Escape
// closes it and gives the focus back to Schedule.
TEST_F(TasksViewsTest, theSchedulePopoverTakesTheKeyboardAndGivesItBackToSchedule) {
    // Turns accessibility on as if an assistive client were connected, so that the interfaces
    // asked for below are in use during the test.
    QAccessible::setActive(true);
    TasksListBody* body = shownWith({tasksViewRow("t1"), tasksViewRow("t2")});
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(activateForTest(*window_));
    QWidget* schedule = body->rows().first()->scheduleButton();
    // The focus is placed on Schedule by keyboard means, and the pointer is kept because the focus
    // has to come back to this very button.
    schedule->setFocus(Qt::TabFocusReason);
    QTest::keyClick(schedule, Qt::Key_Return);
    processPendingEvents();
    TaskSchedulePopover* popover = body->popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), popover->picker()) << "the moment has the keyboard";

    // Asked on the popover directly for its role and name. The search from the window that follows
    // is a separate matter: a popover can describe itself well and still not be reachable from the
    // window.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(popover);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::Dialog);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Schedule for"));
    EXPECT_TRUE(inAccessibleTree(QAccessible::queryAccessibleInterface(window_.get()), popover))
        << "the popover is in the window's tree";

    const QDateTime before = popover->picker()->dateTime();
    // Sent to the focused widget and not to the picker by name, so it also shows that the arrows
    // work straight after opening, without a click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_NE(popover->picker()->dateTime(), before) << "Up changes the moment";
    // The widget is looked up again at each step, since Tab moves the focus. If it wraps round
    // within the popover it passes; if it reaches the window behind, it fails.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(popover->isAncestorOf(QApplication::focusWidget())) << "Tab " << step << " left the popover";
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    processPendingEvents();
    // Three effects of one key are checked: the widget is gone, the state has forgotten the id,
    // and the focus is back. Missing the second would leave a popover remembered that no longer
    // shows.
    EXPECT_EQ(body->popover(), nullptr);
    EXPECT_FALSE(window_->windowState().tasks.schedulePopoverID.has_value());
    EXPECT_EQ(QApplication::focusWidget(), schedule) << "the focus goes back to Schedule";
}

// The calendar of a moment changed from the keyboard while it was closed (its days tell assistive
// technology nothing then) selects the moment's day once it opens.
TEST_F(TasksViewsTest, aCalendarOpenedAfterTheMomentChangedSelectsTheMomentsDay) {
    TasksListBody* body = shownWith({tasksViewRow("t1")});
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(activateForTest(*window_));
    body->rows().first()->scheduleButton()->click();
    processPendingEvents();
    ASSERT_NE(body->popover(), nullptr);
    QDateTimeEdit* picker = body->popover()->picker();
    // Fetched before the change, while its popup is still closed, as it is when the user edits the
    // moment in the field first.
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_EQ(QApplication::focusWidget(), picker);
    const QDate before = picker->date();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Up acts on the section the cursor is in, so the date has to be seen to change before the
    // calendar is worth checking. Had the day stayed the same, the old selection would pass by
    // accident.
    ASSERT_NE(picker->date(), before) << "Up changes the day";
    calendar->window()->show();
    processPendingEvents();
    // The calendar's date and the selection in its grid of days are held separately, so both are
    // checked: the date can be right while the grid still marks the old day.
    EXPECT_EQ(calendar->selectedDate(), picker->date());
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    const QModelIndexList selected = days->selectionModel()->selectedIndexes();
    // Exactly one cell may be selected, so the former day must have been released. Its displayed
    // number is then compared with the day of the month in the picker.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toInt(), picker->date().day());
    calendar->window()->hide();
}
