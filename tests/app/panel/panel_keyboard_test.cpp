// The panel by keyboard alone: its row buttons and Activity chips show a focus mark at every
// scale, Return presses them as Space does, and Tab walks the column in reading order.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "panel/activity_launcher.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/focus_mark.h"
#include "support-app/tab_walk.h"
#include "support-app/window_activation.h"

namespace {

class PanelKeyboardTest : public PanelFixture {};

TEST_F(PanelKeyboardTest, theLaunchersRowAndChipsShowTheirFocusAtEveryScaleAndOpenOnReturn) {
    QList<std::optional<ActivitySection>> opened;
    QWidget window;
    const auto open = [&opened](std::optional<ActivitySection> section) { opened << section; };
    auto* launcher = new ActivityLauncher(model(), open, &window);
    launcher->resize(358, launcher->sizeHint().height());
    window.resize(launcher->size());
    window.show();
    ASSERT_TRUE(activateForTest(window));
    ASSERT_FALSE(launcher->chips().isEmpty());
    const QList<std::pair<const char*, QAbstractButton*>> controls{{"row", launcher->headerButton()},
                                                                   {"chip", launcher->chips().first()}};
    for (const auto& [kind, control] : controls) {
        EXPECT_EQ(focusMarkFault(*control), QString()) << kind;
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Space);
    }
    const ActivitySection chip = launcher->chips().first()->section();
    EXPECT_EQ(opened, (QList<std::optional<ActivitySection>>{std::nullopt, std::nullopt, chip, chip}));
}

TEST_F(PanelKeyboardTest, tabWalksTheColumnInReadingOrder) {
    panel().placeSection(PanelSection::activityLauncher,
                         new ActivityLauncher(model(), [](std::optional<ActivitySection>) {}));
    publishStatus({{"morningBriefSupported", JSONValue(true)}, {"tasksGate", JSONValue("")}});
    model().core().doctorChecks.set({DoctorCheck("Server", "ok", "Running")});
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    const QList<QWidget*> stops = tabWalk(panel());
    QStringList described;
    for (QWidget* stop : stops) described << describeStop(panel(), stop);
    EXPECT_GE(stops.size(), 8) << described.join('\n').toStdString();
    EXPECT_EQ(readingOrderFault(panel(), stops), QString()) << described.join('\n').toStdString();
    // Shift+Tab walks the same stops the other way round.
    QList<QWidget*> back{stops.first()};
    for (qsizetype step = 0; step < stops.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back << QApplication::focusWidget();
    }
    QList<QWidget*> expected{stops.first()};
    for (qsizetype index = stops.size() - 1; index >= 0; --index) expected << stops.at(index);
    EXPECT_EQ(back, expected) << described.join('\n').toStdString();
}

// Return on Run Doctor: while the doctor runs the card waits disabled, and the keyboard is on the
// button again once it has answered, where the user left it, not nowhere.
TEST_F(PanelKeyboardTest, theKeyboardIsBackOnRunDoctorOnceTheDoctorHasAnswered) {
    answerFollowUpsAutomatically();
    publishStatus({{"installed", JSONValue(true)}, {"runtimeState", JSONValue("managedHealthy")}});
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    const auto runDoctor = [this]() -> QAbstractButton* {
        for (QAbstractButton* button : panel().findChildren<QAbstractButton*>())
            if (button->text() == QLatin1String("Run Doctor") && button->isVisible()) return button;
        return nullptr;
    };
    ASSERT_NE(runDoctor(), nullptr);
    runDoctor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(runDoctor(), Qt::Key_Return);
    processPendingEvents();
    ASSERT_FALSE(runDoctor()->isEnabled()) << "the doctor runs";
    answer("doctor", ScriptedHelperRunner::success(
                         {{"checks", JSONArray{JSONObject{{"name", "Server"}, {"state", "ok"}, {"detail", "Running"}}}}},
                         "Doctor complete"));
    processPendingEvents();
    // The status the doctor's end refreshes.
    answer("status", statusReply({{"installed", JSONValue(true)}, {"runtimeState", JSONValue("managedHealthy")}}));
    for (int turn = 0; turn < 5; ++turn) processPendingEvents();
    ASSERT_FALSE(model().core().busy());
    ASSERT_TRUE(runDoctor()->isEnabled()) << "the card waits no more";
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "no control holds the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), runDoctor()) << describeStop(panel(), QApplication::focusWidget()).toStdString();
}

}  // namespace
