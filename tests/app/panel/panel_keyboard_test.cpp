// The panel by keyboard alone: its row buttons and Activity chips show a focus mark at every
// scale, Return presses them as Space does, and Tab walks the column in reading order; every
// button of the panel presses on Return and keypad Enter and draws the design's ring, as its
// sliders do, a button a press leaves on screen keeps the focus, and every stop keeps it through
// a status cycle that changes nothing; every choice of several reads as a radio group and moves
// and chooses by the arrows; a chip keeps the keyboard through a change of its mark.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "design/access/kiv_sheet_layer.h"
#include "design/buttons/kiv_choice_group.h"
#include "panel/activity_launcher.h"
#include "panel/updates/update_row_content.h"
#include "panel_fixture.h"
#include "support-app/choice_groups.h"
#include "support-app/event_loop.h"
#include "support-app/focus_mark.h"
#include "support-app/tab_walk.h"
#include "support-app/window_activation.h"

namespace {

class PanelKeyboardTest : public PanelFixture {
protected:
    // Ends every command a press started (and the refresh after it), and closes a sheet it
    // opened, so that the next button stands as the panel shows it.
    void settle() {
        for (int round = 0; round < 8; ++round) {
            processEventsUntil([this] {
                for (qsizetype call = 0; call < helper.callCount(); ++call)
                    if (!helper.isFinished(call)) helper.complete(call, ScriptedHelperRunner::success());
                return !model().core().busy();
            });
            KivSheetLayer* sheet = KivSheetLayer::holding(panel().window());
            if (!sheet) return;
            sheet->cancelFromKeyboard();
        }
    }
    // The buttons the keyboard can reach in the panel as it stands now.
    QList<QAbstractButton*> reachableButtons() {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : panel().findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)) buttons << button;
        return buttons;
    }
};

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

// The status comes again every 12 seconds, and the Activity marks with it while the panel shows,
// mostly unchanged: the keyboard stays where the user left it through such a cycle, at every stop.
TEST_F(PanelKeyboardTest, everyStopKeepsTheKeyboardThroughACycleThatChangesNothing) {
    panel().placeSection(PanelSection::activityLauncher,
                         new ActivityLauncher(model(), [](std::optional<ActivitySection>) {}));
    const JSONObject status{{"morningBriefSupported", JSONValue(true)}, {"tasksGate", JSONValue("")}};
    struct Marks {
        const char* what;
        HelperResult answer;
    };
    const Marks marksAnswers[] = {
        {"marks loaded", ScriptedHelperRunner::success({{"legend", "Number = needs you"}})},
        {"marks refused", refusal("Server stopped")},
    };
    for (const Marks& marks : marksAnswers) {
        SCOPED_TRACE(marks.what);
        const auto cycle = [&] {
            publishStatus(status);
            model().activitySignals().loadActivitySignals(true);
            answer("activity-signals", marks.answer);
            processPendingEvents();
        };
        cycle();
        model().core().doctorChecks.set({DoctorCheck("Server", "ok", "Running")});
        processPendingEvents();
        ASSERT_TRUE(activateForTest(panel()));
        const QList<QWidget*> stops = tabWalk(panel());
        EXPECT_GE(stops.size(), 8);
        EXPECT_EQ(stopsLosingTheKeyboard(panel(), stops, cycle), QStringList());
    }
}

// The transcription tier and the pet's size and motion, as the panel shows them with the
// transcription choice offered and the pet's settings open.
TEST_F(PanelKeyboardTest, everyChoiceOfThePanelReadsAsARadioGroupAndMovesByTheArrows) {
    publishStatus({{"transcriptionRequestedTier", JSONValue("balanced")}});
    state().petSettingsExpanded.set(true);
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    const QList<QWidget*> stops = tabWalk(panel());
    QStringList seen;
    for (KivChoiceGroup* group : shownChoiceGroups(panel())) {
        const QString name = group->accessibleName();
        seen << name;
        EXPECT_EQ(choiceGroupReadingFault(*group).toStdString(), "") << name.toStdString();
        qsizetype inWalk = 0;
        for (QAbstractButton* choice : group->choices()) inWalk += stops.contains(choice);
        EXPECT_EQ(inWalk, 1) << name.toStdString() << ": one Tab stop";
        EXPECT_EQ(choiceGroupArrowFault(panel(), name).toStdString(), "") << name.toStdString();
    }
    EXPECT_GE(seen.size(), 3) << seen.join(", ").toStdString();
}

// A new message's dot comes and goes, a number changes: each chip keeps the keyboard through the
// change of its mark, and the name a screen reader says carries the mark.
TEST_F(PanelKeyboardTest, everyChipKeepsTheKeyboardThroughAChangeOfItsMark) {
    auto* launcher = new ActivityLauncher(model(), [](std::optional<ActivitySection>) {});
    panel().placeSection(PanelSection::activityLauncher, launcher);
    int passes = 0;
    const auto marks = [](bool on) {
        // A number on Tasks, a dot on every other chip.
        JSONObject details{{"legend", "Number = needs you"}};
        if (on)
            for (const ActivitySection section : allActivitySections) {
                JSONObject mark{{"source", "x"}, {"newest", "2026-12-14T10:00:00Z"}};
                if (section == ActivitySection::tasks) mark.insert("needsYou", JSONValue(2));
                details.insert(sectionRawValue(section), mark);
            }
        return ScriptedHelperRunner::success(details);
    };
    const auto pass = [&] {
        model().activitySignals().loadActivitySignals(true);
        answer("activity-signals", marks(++passes % 2 == 1));
        processPendingEvents();
    };
    pass();
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    QList<QWidget*> chips;
    for (ActivityChip* chip : launcher->chips()) {
        chips << chip;
        EXPECT_NE(chip->accessibleName(), QStringLiteral("Open ") + sectionTitle(chip->section()))
            << "the mark it shows is in its name: " << chip->accessibleName().toStdString();
    }
    ASSERT_EQ(chips.size(), qsizetype(std::size(allActivitySections)));
    EXPECT_EQ(stopsLosingTheKeyboard(panel(), chips, pass), QStringList());
}

TEST_F(PanelKeyboardTest, everyButtonOfThePanelPressesOnReturnAndEnterAndDrawsTheDesignsRing) {
    publishStatus({{"morningBriefSupported", JSONValue(true)}, {"tasksGate", JSONValue("")}});
    model().core().doctorChecks.set({DoctorCheck("Server", "ok", "Running")});
    state().petSettingsExpanded.set(true);
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    // A press may show more buttons (a disclosure opens): the walk goes on until none is new.
    QSet<QAbstractButton*> walked;
    int pressedBoth = 0;
    for (int round = 0; round < 6; ++round) {
        QList<QPointer<QAbstractButton>> fresh;
        for (QAbstractButton* button : reachableButtons())
            if (!walked.contains(button)) fresh << button;
        if (fresh.isEmpty()) break;
        for (const QPointer<QAbstractButton>& button : fresh) {
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            walked << button;
            const QString described = button->metaObject()->className() + QStringLiteral(" \"") +
                                      (button->text().isEmpty() ? button->toolTip() : button->text()) + '"';
            SCOPED_TRACE(described.toStdString());
            EXPECT_EQ(designFocusRingFault(*button), QString());
            int presses = 0;
            const QMetaObject::Connection counting =
                QObject::connect(button, &QAbstractButton::clicked, [&presses] { ++presses; });
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(presses, 1) << "Return";
            settle();
            if (button && button->isVisible() && button->isEnabled()) {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
                EXPECT_EQ(presses, 2) << "keypad Enter";
                pressedBoth += presses == 2;
                settle();
            }
            QObject::disconnect(counting);
        }
    }
    // The header's two icons, the update row, the launcher, the status card, the controls, the
    // settings cards, the pet's settings and the footer.
    EXPECT_GE(walked.size(), 20);
    EXPECT_GE(pressedBoth, 15);
}

TEST_F(PanelKeyboardTest, thePetSettingsSlidersDrawTheDesignsRing) {
    state().petSettingsExpanded.set(true);
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    QList<QSlider*> sliders;
    for (QSlider* slider : panel().findChildren<QSlider*>())
        if (slider->isVisible()) sliders << slider;
    ASSERT_EQ(sliders.size(), 2) << "character size and speed";
    for (QSlider* slider : sliders) EXPECT_EQ(designFocusRingFault(*slider), QString()) << slider->accessibleName().toStdString();
}

// A slider's value reads as its label shows it ("300%", not its position 30), before and after the
// keyboard moves it.
TEST_F(PanelKeyboardTest, everySliderOfThePanelReadsItsValueAsItsLabelShowsIt) {
    state().petSettingsExpanded.set(true);
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    QList<QSlider*> sliders;
    for (QSlider* slider : panel().findChildren<QSlider*>())
        if (slider->isVisible()) sliders << slider;
    ASSERT_FALSE(sliders.isEmpty());
    for (QSlider* slider : sliders) {
        const std::string which = slider->accessibleName().toStdString();
        QLabel* shown = nullptr;
        for (QLabel* label : slider->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible() && label->text().contains(QRegularExpression(QStringLiteral("\\d")))) shown = label;
        ASSERT_NE(shown, nullptr) << which << ": no label shows its value";
        slider->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}) {
            QTest::keyClick(slider, key);
            processPendingEvents();
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(slider);
            ASSERT_NE(read, nullptr);
            QAccessibleValueInterface* value = read->valueInterface();
            ASSERT_NE(value, nullptr) << which;
            const QString text = shown->text();
            EXPECT_EQ(read->text(QAccessible::Value), text) << which;
            QString number = text;
            number.remove(QRegularExpression(QStringLiteral("[^\\d.]")));
            EXPECT_EQ(value->currentValue().toDouble(), number.toDouble()) << which << " shows " << text.toStdString();
            EXPECT_LT(value->minimumValue().toDouble(), value->maximumValue().toDouble()) << which;
            EXPECT_GE(value->currentValue().toDouble(), value->minimumValue().toDouble()) << which;
            EXPECT_LE(value->currentValue().toDouble(), value->maximumValue().toDouble()) << which;
        }
    }
}

TEST_F(PanelKeyboardTest, afterReturnOnCheckForUpdatesTheFocusIsOnItAgainOnceTheCheckEnds) {
    ASSERT_TRUE(activateForTest(panel()));
    QAbstractButton* check = nullptr;
    for (QAbstractButton* button : panel().findChildren<QAbstractButton*>())
        if (button->text() == VersionRowContent::checkTitle) check = button;
    ASSERT_NE(check, nullptr);
    check->setFocus(Qt::TabFocusReason);
    const qsizetype callsBefore = helper.callCount();
    QTest::keyClick(check, Qt::Key_Return);
    const qsizetype checkCall = latestCall(QStringLiteral("check-app-update"));
    ASSERT_GE(checkCall, callsBefore);
    // While "Checking…" stands in its place the focus waits in the row, not at the panel's top.
    processPendingEvents();
    QWidget* waiting = QApplication::focusWidget();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(check->parentWidget()->isAncestorOf(waiting)) << waiting->metaObject()->className();
    helper.complete(checkCall, ScriptedHelperRunner::success());
    ASSERT_TRUE(processEventsUntil([check] { return check->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), check);
    EXPECT_TRUE(check->hasFocus());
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


// A setting's Apply that is gone by the time its operation has ended: the keyboard goes to the
// first control that stands after its place in reading order, never nowhere.
struct GoneApplyCase {
    const char* name;
    // The status the operation's end refreshes, beside the setting the server now holds.
    JSONObject after;
    // The control that has the keyboard then.
    const char* focused;
};

void PrintTo(const GoneApplyCase& gone, std::ostream* out) { *out << gone.name; }

class GoneApplyTest : public PanelKeyboardTest, public testing::WithParamInterface<GoneApplyCase> {};

TEST_P(GoneApplyTest, theKeyboardGoesToTheNextControlInReadingOrder) {
    answerFollowUpsAutomatically();
    const JSONObject before{{"installed", JSONValue(true)}, {"runtimeState", JSONValue("managedHealthy")},
                            {"backgroundJobsSupported", JSONValue(true)}, {"backgroundJobsEnabled", JSONValue(true)}};
    publishStatus(before);
    processPendingEvents();
    ASSERT_TRUE(activateForTest(panel()));
    QWidget* utilities = panel().section(PanelSection::utilities);
    const auto apply = [utilities]() -> QAbstractButton* {
        for (QAbstractButton* button : utilities->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QLatin1String("Apply background jobs") && button->isVisible()) return button;
        return nullptr;
    };
    auto* toggle = utilities->findChild<QCheckBox*>();
    for (QCheckBox* each : utilities->findChildren<QCheckBox*>())
        if (each->text() == QLatin1String("Background jobs")) toggle = each;
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    processPendingEvents();
    ASSERT_NE(apply(), nullptr);
    ASSERT_TRUE(apply()->isEnabled());
    apply()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(apply(), Qt::Key_Return);
    processPendingEvents();
    ASSERT_TRUE(model().core().busy()) << "the setting is being applied";
    JSONObject after = before;
    after.insert(GetParam().after);
    after["backgroundJobsEnabled"] = JSONValue(false);
    answer("set-background-jobs", ScriptedHelperRunner::success());
    processPendingEvents();
    answer("status", statusReply(after));
    ASSERT_TRUE(processEventsUntil([this] { return !model().core().busy(); }));
    for (int turn = 0; turn < 5; ++turn) processPendingEvents();
    ASSERT_TRUE(apply() == nullptr || !apply()->isEnabled()) << "the Apply is gone";
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control holds the keyboard";
    EXPECT_TRUE(focused->isVisible() && focused->isEnabled()) << describeStop(panel(), focused).toStdString();
    EXPECT_TRUE(utilities->isAncestorOf(focused)) << describeStop(panel(), focused).toStdString();
    auto* button = qobject_cast<QAbstractButton*>(focused);
    ASSERT_NE(button, nullptr) << describeStop(panel(), focused).toStdString();
    EXPECT_EQ(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
              QString::fromUtf8(GetParam().focused));
}

INSTANTIATE_TEST_SUITE_P(
    ApplyGone, GoneApplyTest,
    // The row gone, the next row's Apply stands in its place; the Apply disabled where it stands,
    // the next control in reading order is the next row's switch.
    testing::Values(GoneApplyCase{"theServerNoLongerOffersTheSetting", {{"backgroundJobsSupported", JSONValue(false)}},
                                  "Apply show Claude sessions"},
                    GoneApplyCase{"workTheServerRunsWaitsForTheSetting", {{"activeJobs", JSONValue(2)}},
                                  "Show Claude sessions"}),
    [](const testing::TestParamInfo<GoneApplyCase>& info) { return std::string(info.param.name); });

}  // namespace
