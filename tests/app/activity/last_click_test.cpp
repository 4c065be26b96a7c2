// A burst of section switches comes to rest where the last click was, whatever answers to the
// earlier sections' loads arrive afterwards, also in a window built after others were opened and
// closed in the same process.
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_rail.h"
#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/tasks/tasks_feature.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

class LastClickTest : public ControllerFixture {
protected:
    std::unique_ptr<ActivityWindowPresenter> presenter() {
        const QList<ActivityFeatureFactory> factories{
            [](ControllerModel& m) { return std::make_unique<SessionsFeature>(m); },
            [](ControllerModel& m) { return std::make_unique<MeetingsFeature>(m); },
            [](ControllerModel& m) { return std::make_unique<TasksFeature>(m); },
            [](ControllerModel& m) { return std::make_unique<MessagesFeature>(m); },
        };
        return std::make_unique<ActivityWindowPresenter>(preferences, factories);
    }
    static void click(ActivityWindow& window, ActivitySection section) {
        QWidget* tab = window.rail()->tab(section);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    }
};

}  // namespace

TEST_F(LastClickTest, TheLastClickWinsOverTheLateAnswersOfTheSectionsPassedThrough) {
    auto activity = presenter();
    // Earlier windows of this process, opened and closed with their loads still running.
    for (int round = 0; round < 3; ++round) {
        activity->show(model());
        processPendingEvents();
        click(*activity->window(), ActivitySection::sessions);
        activity->window()->close();
        processPendingEvents();
    }
    activity->show(model());
    ActivityWindow& window = *activity->window();
    processPendingEvents();
    for (ActivitySection section : {ActivitySection::sessions, ActivitySection::meetings, ActivitySection::tasks,
                                    ActivitySection::sessions, ActivitySection::messages}) {
        click(window, section);
        processPendingEvents();
    }
    // The answers come now, the first asked last.
    for (qsizetype index = helper.callCount() - 1; index >= 0; --index)
        if (!helper.isFinished(index) && !helper.isCancelled(index)) helper.complete(index, ScriptedHelperRunner::success());
    processPendingEvents();

    EXPECT_EQ(window.windowState().section, ActivitySection::messages);
    EXPECT_TRUE(window.rail()->tab(ActivitySection::messages)->isSelectedTab());
    EXPECT_EQ(window.content().kind, ActivityContentKind::sectionList);
    ASSERT_NE(window.contentView(), nullptr);
    EXPECT_TRUE(window.contentView()->isVisible());
    EXPECT_NE(window.contentView()->findChild<QObject*>(QStringLiteral("messagesListView")), nullptr)
        << "the page shown is the Messages list";
}
