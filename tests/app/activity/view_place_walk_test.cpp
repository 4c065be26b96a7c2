// A walk through the sections with rows enough to scroll: the user scrolls to the middle and
// places a cursor in a field; the model is then published five times with nothing changed and once
// with a status tick, and the scroll, the focus and the cursor are where the user left them.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "activity/memories/context_list_view.h"
#include "activity/memories/learning_list_view.h"
#include "activity/sessions/session_chat_composer.h"
#include "activity/sessions/session_detail_pane.h"
#include "activity_test_host.h"
#include "app/controller/controller_fixture.h"
#include "sessions_session_support.h"
#include "support-app/event_loop.h"

namespace {

struct PlaceWalkSection {
    const char* name;
    // Fills the model with rows enough to scroll and builds the section's view.
    std::function<QWidget*(ControllerModel&, ActivityWindowHost&)> open;
};

const PlaceWalkSection placeWalkSections[] = {
    {"session transcript",
     [](ControllerModel& model, ActivityWindowHost&) -> QWidget* {
         model.sessionList().openClaudeRow.set(sessionsTestRow("s", "Open session"));
         ClaudeSessionDetail detail;
         detail.title = QStringLiteral("Open session");
         for (int turn = 0; turn < 80; ++turn)
             detail.turns.append({QString::number(turn), turn % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                  QStringLiteral("Turn %1 of a long transcript").arg(turn), {}});
         model.sessionDetail().claudeSessionDetail.set(detail);
         return new SessionDetailPane(model);
     }},
    {"memories",
     [](ControllerModel& model, ActivityWindowHost& host) -> QWidget* {
         QList<ContextRecord> records;
         for (int index = 0; index < 60; ++index)
             records.append(ContextRecord{QStringLiteral("m%1").arg(index), QStringLiteral("Memory %1").arg(index),
                                          QStringLiteral("3 meetings"), QString(), QString(), std::nullopt, 3, false});
         ServerStatus status = model.core().status.get();
         status.memoryAvailable = true;
         status.memoryCount = 60;
         model.core().status.set(status);
         model.contextRecords().memoryRecords.set(records);
         return new ContextListView(model, host, QStringLiteral("memory"));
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
};

class ViewPlaceWalkTest : public ControllerFixture, public ::testing::WithParamInterface<PlaceWalkSection> {
protected:
    // The scroll area that has the most to scroll.
    static QScrollArea* longestScroll(QWidget* view) {
        QScrollArea* longest = nullptr;
        for (QScrollArea* area : view->findChildren<QScrollArea*>())
            if (area->isVisible() && (!longest || area->verticalScrollBar()->maximum() >
                                                      longest->verticalScrollBar()->maximum()))
                longest = area;
        return longest;
    }
    void publishAll() {
        for (ModelState* state : std::initializer_list<ModelState*>{
                 &model().core(), &model().sessionList(), &model().sessionDetail(), &model().sessionStream(),
                 &model().sessionSearch(), &model().contextRecords(), &model().learningFeed(), &model().graphEntity()})
            emit state->changed();
        processPendingEvents();
    }
};

}  // namespace

TEST_P(ViewPlaceWalkTest, ScrollFocusAndCursorSurvivePublishesThatChangeNothingDrawn) {
    ActivityTestHost host(model());
    std::unique_ptr<QWidget> view(GetParam().open(model(), host));
    view->resize(760, 560);
    view->show();
    processPendingEvents();

    QScrollArea* scroll = longestScroll(view.get());
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 400);
    const int middle = scroll->verticalScrollBar()->maximum() / 2;
    scroll->verticalScrollBar()->setValue(middle);
    processPendingEvents();
    const int scrolled = longestScroll(view.get())->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // A field of the section, when it has one, holds the focus and a cursor inside its text.
    QWidget* field = nullptr;
    int cursor = -1;
    if (auto* pane = qobject_cast<SessionDetailPane*>(view.get())) {
        auto* composer = pane->composer()->field();
        composer->setPlainText(QStringLiteral("a reply being typed"));
        QTextCursor place = composer->textCursor();
        place.setPosition(4);
        composer->setTextCursor(place);
        field = composer;
        cursor = 4;
    } else if (auto* list = qobject_cast<ContextListView*>(view.get())) {
        field = list->searchBar()->findChild<QLineEdit*>();
    }
    if (field) {
        view->activateWindow();
        field->setFocus();
        processPendingEvents();
    }

    for (int publish = 0; publish < 5; ++publish) publishAll();
    ServerStatus status = model().core().status.get();
    status.recoveryInstalled = !status.recoveryInstalled;
    model().core().status.set(status);
    processPendingEvents();

    QScrollArea* after = longestScroll(view.get());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->verticalScrollBar()->value(), scrolled) << GetParam().name;
    if (field) EXPECT_EQ(QApplication::focusWidget(), field) << GetParam().name;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) EXPECT_EQ(edit->textCursor().position(), cursor);
}

INSTANTIATE_TEST_SUITE_P(Sections, ViewPlaceWalkTest, ::testing::ValuesIn(placeWalkSections),
                         [](const ::testing::TestParamInfo<PlaceWalkSection>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });
