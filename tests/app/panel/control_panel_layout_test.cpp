// The control panel's column as laid out on screen: a status that makes a tall card gives the card
// all the height it needs as soon as the card is drawn, the sections below stay clear of it, and
// the column scrolls instead of squashing what does not fit in the panel.
#include <QFile>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "panel/server/server_status_section.h"
#include "panel/server/status_card.h"
#include "panel/server/status_card_view.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support/build_tree.h"

namespace {

// The status of a running managed server with meetings syncing: a card taller than the panel.
JSONObject tallCardStatus() {
    QFile file(QString::fromUtf8(kiv_build::fixturesFolder) + QStringLiteral("/status-golden.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject details = QJsonDocument::fromJson(file.readAll()).object().value("details").toObject();
    return *JSONValue::fromJson(details).objectValue();
}

class ControlPanelLayoutTest : public PanelFixture {
protected:
    static QScrollArea* scrollArea(ControlPanel& shown) { return shown.findChild<QScrollArea*>(); }

    // The utilities card's shown button reading one of `texts`; null when none shows.
    QAbstractButton* utilitiesButton(const QStringList& texts) {
        for (auto* button : panel().section(PanelSection::utilities)->findChildren<QAbstractButton*>())
            if (texts.contains(button->text()) && button->isVisible()) return button;
        return nullptr;
    }
    // Where that button stands in the scrolled view; (-1, -1) when none shows.
    QPoint placeInView(const QStringList& texts) {
        QAbstractButton* button = utilitiesButton(texts);
        return button ? button->mapTo(scrollArea(panel())->viewport(), QPoint(0, 0)) : QPoint(-1, -1);
    }

    static void expectLaidOut(ControlPanel& shown) {
        QWidget* card = shown.section(PanelSection::statusCard);
        EXPECT_GE(card->height(), card->minimumSizeHint().height()) << "the card is squashed";
        QWidget* content = scrollArea(shown)->widget();
        EXPECT_GE(content->height(), content->heightForWidth(content->width())) << "the column is squashed";
        QWidget* above = nullptr;
        for (const PanelSection section :
             {PanelSection::header, PanelSection::statusCard, PanelSection::controls, PanelSection::utilities, PanelSection::footer}) {
            QWidget* view = shown.section(section);
            if (!view->isVisible()) continue;
            if (above) {
                EXPECT_GT(view->geometry().top(), above->geometry().bottom())
                    << "section " << int(section) << " overlaps the one above it";
            }
            above = view;
        }
    }
};

// A card that is on screen shows the widgets it draws at once and takes their room, rather than
// growing one widget at a time on later turns with its panel sized for it meanwhile.
TEST_F(ControlPanelLayoutTest, aShownCardTakesTheRoomOfTheWidgetsItDrawsAtOnce) {
    StatusCardView card;
    card.show();
    processPendingEvents();
    publishStatus(tallCardStatus());
    card.setElements(buildStatusCard(server_status_section::statusCardInputs(model())));
    int shown = 0;
    for (int index = 0; index < card.layout()->count(); ++index)
        shown += card.layout()->itemAt(index)->widget()->isVisible();
    EXPECT_EQ(shown, card.layout()->count()) << "some drawn widgets wait for a later turn to show";
    EXPECT_GE(card.height(), card.minimumSizeHint().height());
}

// The card redraws on a turn after the status changes; once the events of that turn are processed,
// the card, the column and the scroll area all have the new size, before the panel is painted.
TEST_F(ControlPanelLayoutTest, aTallCardIsLaidOutAsSoonAsItIsDrawnAndTheColumnScrolls) {
    panel();
    publishStatus(tallCardStatus());
    processPendingEvents();
    expectLaidOut(panel());
    QScrollArea* scroll = scrollArea(panel());
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height())
        << "the whole column can be scrolled into view";

    const int tallHeight = scroll->widget()->height();
    publishStatus({});
    processPendingEvents();
    expectLaidOut(panel());
    EXPECT_LT(scroll->widget()->height(), tallHeight) << "the column shrinks with its card";
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height());
}

TEST_F(ControlPanelLayoutTest, aTallCardDrawnWhileThePanelIsHiddenIsLaidOutWhenItShows) {
    ControlPanel hidden(model());
    publishStatus(tallCardStatus());
    processPendingEvents();
    hidden.show();
    processPendingEvents();
    expectLaidOut(hidden);
    EXPECT_GT(scrollArea(hidden)->verticalScrollBar()->maximum(), 0);
}

// The Run Doctor button under the pointer: while the doctor runs its card waits disabled and the
// status and notice lines above it change, and when the doctor's card comes up above it, the
// button stays where the user clicked it.
TEST_F(ControlPanelLayoutTest, runDoctorLeavesTheButtonWhereTheUserClickedIt) {
    panel();
    publishStatus(tallCardStatus());
    processPendingEvents();
    QScrollArea* scroll = scrollArea(panel());
    const QStringList runDoctor{"Run Doctor"};
    QAbstractButton* button = utilitiesButton(runDoctor);
    ASSERT_NE(button, nullptr);
    scroll->verticalScrollBar()->setValue(button->mapTo(scroll->widget(), QPoint(0, 0)).y() - 200);
    processPendingEvents();
    const QPoint clicked = placeInView(runDoctor);
    ASSERT_EQ(clicked.y(), 200) << "the fixture's column is not tall enough to scroll there";

    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    processPendingEvents();
    EXPECT_EQ(placeInView(runDoctor), clicked) << "while the doctor runs";
    answer("doctor", ScriptedHelperRunner::success(
                         {{"checks", JSONArray{JSONObject{{"name", "Server"}, {"state", "ok"}, {"detail", "Running"}},
                                               JSONObject{{"name", "Whisper"}, {"state", "warn"}, {"detail", "Slow"}},
                                               JSONObject{{"name", "Node.js"}, {"state", "ok"}, {"detail", "v20"}}}}},
                         "Doctor complete"));
    processPendingEvents();
    ASSERT_TRUE(panel().section(PanelSection::doctorCard)->isVisible());
    EXPECT_EQ(placeInView(runDoctor), clicked) << "once the doctor answered";
}

// A keyboard user on Run Doctor, the pointer off the panel and the sections above the doctor's
// card beginning in view: when the first report comes up above TOOLS, the view follows the button
// that has the keyboard, never the section at the top of the view.
TEST_F(ControlPanelLayoutTest, theFirstReportLeavesTheFocusedRunDoctorInView) {
    panel();
    publishStatus(tallCardStatus());
    processPendingEvents();
    QScrollArea* scroll = scrollArea(panel());
    const QStringList runDoctor{"Run Doctor"};
    QAbstractButton* button = utilitiesButton(runDoctor);
    ASSERT_NE(button, nullptr);
    // The controls begin in view, above where the report comes; the button is low in the view.
    QWidget* controls = panel().section(PanelSection::controls);
    scroll->verticalScrollBar()->setValue(controls->y() - 20);
    processPendingEvents();
    const QPoint before = placeInView(runDoctor);
    ASSERT_TRUE(scroll->viewport()->rect().contains(before)) << "the fixture's column does not show both";
    QCursor::setPos(panel().mapToGlobal(QPoint(-400, -400)));
    panel().activateWindow();
    processPendingEvents();
    button->setFocus(Qt::TabFocusReason);
    processPendingEvents();
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    processPendingEvents();
    answer("doctor", ScriptedHelperRunner::success(
                         {{"checks", JSONArray{JSONObject{{"name", "Server"}, {"state", "ok"}, {"detail", "Running"}},
                                               JSONObject{{"name", "Whisper"}, {"state", "warn"}, {"detail", "Slow"}},
                                               JSONObject{{"name", "Node.js"}, {"state", "ok"}, {"detail", "v20"}}}}},
                         "Doctor complete"));
    processPendingEvents();
    ASSERT_TRUE(panel().section(PanelSection::doctorCard)->isVisible());
    EXPECT_EQ(placeInView(runDoctor), before) << "the report pushed the focused button within or out of the view";
}

// The pet's switch near the top of the view, at the end of the column: turning the pet off folds
// its settings away, and the column would end above the view's end; the switch stays under the
// pointer on the screen, so the next click turns the pet back on rather than ticking what slid
// there, and the view gives the room back once the user scrolls up.
TEST_F(ControlPanelLayoutTest, turningThePetOffLeavesItsSwitchUnderThePointer) {
    model().pet().petEnabled.set(true);
    panel().activateWindow();
    publishStatus({});
    processPendingEvents();
    state().petSettingsExpanded.set(true);
    processPendingEvents();
    QCheckBox* petSwitch = nullptr;
    for (auto* box : panel().findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Session pet") && box->isVisible()) petSwitch = box;
    ASSERT_NE(petSwitch, nullptr);
    QScrollArea* scroll = scrollArea(panel());
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(std::min(bar->maximum(), petSwitch->mapTo(scroll->widget(), QPoint(0, 0)).y() - 84));
    processPendingEvents();
    const QPoint before = petSwitch->mapToGlobal(QPoint(0, 0));
    const int columnBefore = scroll->widget()->layout()->sizeHint().height();

    QCursor::setPos(petSwitch->mapToGlobal(petSwitch->rect().center()));
    QTest::mouseClick(petSwitch, Qt::LeftButton, Qt::NoModifier, QPoint(8, petSwitch->height() / 2));
    ASSERT_TRUE(processEventsUntil([&] { return scroll->widget()->layout()->sizeHint().height() < columnBefore; }, 5000))
        << "nothing folded under the switch";
    processPendingEvents();
    ASSERT_FALSE(model().pet().petEnabled.get());
    EXPECT_EQ(petSwitch->mapToGlobal(QPoint(0, 0)), before) << "the switch moved from under the pointer";
    QTest::mouseClick(petSwitch, Qt::LeftButton, Qt::NoModifier, QPoint(8, petSwitch->height() / 2));
    processEventsUntil([&] { return scroll->widget()->layout()->sizeHint().height() >= columnBefore; }, 5000);
    processPendingEvents();
    EXPECT_TRUE(model().pet().petEnabled.get()) << "the second click lands on the switch again";
    EXPECT_EQ(petSwitch->mapToGlobal(QPoint(0, 0)), before);

    model().pet().petEnabled.set(false);
    processEventsUntil([&] { return scroll->widget()->layout()->sizeHint().height() < columnBefore; }, 5000);
    processPendingEvents();
    bar->setValue(0);
    processPendingEvents();
    EXPECT_EQ(scroll->widget()->minimumHeight(), 0) << "the room kept at the end is given back";
}

// Scrolled to the end of the column, the view can follow what grows above only once the column's
// scroll range has grown with it: Copy Report, clicked there, stays under the pointer when its
// notice appears at the top, so a second click lands on it again.
TEST_F(ControlPanelLayoutTest, aNoticeAboveLeavesTheButtonAtTheEndOfTheColumnWhereTheUserClickedIt) {
    panel();
    publishStatus(tallCardStatus());
    processPendingEvents();
    QScrollArea* scroll = scrollArea(panel());
    // The button reads "Copied" once the report is on the clipboard.
    const QStringList copyReport{"Copy Report", "Copied"};
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    processPendingEvents();
    QAbstractButton* button = utilitiesButton(copyReport);
    ASSERT_NE(button, nullptr);
    const QPoint clicked = placeInView(copyReport);
    ASSERT_TRUE(scroll->viewport()->rect().contains(clicked)) << "the button is in view at the end of the column";

    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    // The report takes a moment: the controls above say the operation runs, and the column settles.
    processPendingEvents();
    EXPECT_EQ(placeInView(copyReport), clicked) << "while the report is made";
    answer("report", ScriptedHelperRunner::success({{"report", JSONValue(QStringLiteral("{}"))}}, "Redacted report ready"));
    processPendingEvents();
    ASSERT_TRUE(model().core().notice.get().has_value());
    EXPECT_EQ(placeInView(copyReport), clicked) << "once the report is copied and its notice shows";
}

// Reading down the panel with the wheel, the pointer passes over its menus: each leaves the turn
// to the column (Qt hands a turn a widget leaves unaccepted on to its parents, up to the scroll
// area, for turns from the desktop, which is what the test cannot send) and keeps its choice, until
// the user clicks into it.
TEST_F(ControlPanelLayoutTest, wheelTurnsOverAControlAreLeftToTheColumnAndLeaveTheControlAsItWas) {
    panel();
    publishStatus(tallCardStatus());
    processPendingEvents();
    QAbstractButton* advanced = utilitiesButton({"Advanced"});
    ASSERT_NE(advanced, nullptr);
    advanced->click();
    processPendingEvents();
    const auto valueOf = [](QWidget* control) {
        if (auto* menu = qobject_cast<QComboBox*>(control)) return menu->currentText();
        if (auto* slider = qobject_cast<QAbstractSlider*>(control)) return QString::number(slider->value());
        if (auto* stepper = qobject_cast<QAbstractSpinBox*>(control)) return stepper->text();
        return QString();
    };
    const auto turnOver = [](QWidget* control) {
        const QPointF at = control->rect().center();
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
        return wheel.isAccepted();
    };
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : scrollArea(panel())->widget()->findChildren<QWidget*>())
        if (!valueOf(control).isNull() && control->isVisible() && !qobject_cast<QScrollBar*>(control))
            controls << control;
    QStringList turned;
    for (const QPointer<QWidget>& control : controls) {
        ASSERT_FALSE(control.isNull()) << "a control went after the turn over " << turned.join(", ").toStdString();
        const std::string name = (control->metaObject()->className() + QStringLiteral(" ") + valueOf(control)).toStdString();
        turned << QString::fromStdString(name);
        const QString before = valueOf(control);
        EXPECT_FALSE(turnOver(control)) << name << ": it kept the turn from the column";
        processPendingEvents();
        ASSERT_FALSE(control.isNull()) << name << ": the wheel changed it and its row was built again";
        EXPECT_EQ(valueOf(control), before) << name << ": the wheel changed it";
    }
    EXPECT_GE(turned.size(), 2) << "the Local model and Clock menus: " << turned.join(", ").toStdString();

    // Clicked into, a menu takes the wheel's turns.
    ASSERT_FALSE(controls.isEmpty());
    controls.first()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(turnOver(controls.first())) << "the focused control takes the turn";
}

}  // namespace

namespace {

// A press whose operation leaves a notice: the utilities card's button, where the view stands when
// it is pressed (its top `buttonAt` pixels into the view, or the view at the column's end), and
// the answer.
struct NoticePress {
    const char* button;
    std::optional<int> buttonAt;
    const char* command;
    const char* message;
    const char* notice;
};

}  // namespace

// The notice a press makes shows whole in the view, at the edge of the control's section nearer
// the control, and the control stays in view: a table over controls at the top and near the end of
// the tallest card, pressed near the view's top, lower in it, and with the view at the column's end.
TEST_F(ControlPanelLayoutTest, theNoticeAPressMakesShowsInTheViewBesideItsControl) {
    const NoticePress presses[] = {
        {"Copy Pairing Token", 520, "token", "Pairing token copied for 60 seconds",
         "Pairing token copied for 60 seconds"},
        {"Copy Pairing Token", 40, "token", "Pairing token copied for 60 seconds",
         "Pairing token copied for 60 seconds"},
        {"Copy Report", std::nullopt, "report", "Redacted report ready", "Redacted report copied"},
        {"Run Doctor", 200, "doctor", "Doctor complete", "Doctor complete"},
        {"Run Doctor", 30, "doctor", "Doctor complete", "Doctor complete"},
    };
    // Each press ends with a status refresh, after which the next may run.
    answerFollowUpsAutomatically();
    helper.replyAutomatically(QStringLiteral("status"), goldenReply("status-golden.json"));
    for (const NoticePress& press : presses) {
        SCOPED_TRACE(std::string(press.button) + " at " + (press.buttonAt ? std::to_string(*press.buttonAt) : "end"));
        model().core().notice.set(std::nullopt);
        publishStatus(tallCardStatus());
        processPendingEvents();
        QScrollArea* scroll = scrollArea(panel());
        QWidget* section = panel().section(PanelSection::utilities);
        const auto shownButton = [&] {
            QAbstractButton* found = nullptr;
            for (auto* shown : section->findChildren<QAbstractButton*>())
                if (shown->text() == QLatin1String(press.button) && shown->isVisible()) found = shown;
            return found;
        };
        ASSERT_NE(shownButton(), nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(press.buttonAt ? shownButton()->mapTo(scroll->widget(), QPoint(0, 0)).y() - *press.buttonAt
                                     : bar->maximum());
        processPendingEvents();
        QAbstractButton* button = shownButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(scroll->viewport()->rect().contains(button->mapTo(scroll->viewport(), QPoint(0, 0))));
        // The card redraws its buttons as the notice comes: the pressed one is found again by its place.
        const QPoint placeInSection = button->mapTo(section, QPoint(0, 0));

        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QTest::mouseClick(button, Qt::LeftButton);
        processPendingEvents();
        const JSONObject details =
            QLatin1String(press.command) == QLatin1String("report") ? JSONObject{{"report", JSONValue(QStringLiteral("{}"))}}
                                                                    : JSONObject{};
        answer(QLatin1String(press.command), ScriptedHelperRunner::success(details, QLatin1String(press.message)));
        processPendingEvents();
        ASSERT_EQ(model().core().notice.get(), CoreNotice(QLatin1String(press.notice)));

        QLabel* notice = nullptr;
        for (auto* label : scroll->widget()->findChildren<QLabel*>())
            if (label->text() == QLatin1String(press.notice) && label->isVisible()) notice = label;
        ASSERT_NE(notice, nullptr) << "the notice is drawn";
        const QRect noticeInView(notice->mapTo(scroll->viewport(), QPoint(0, 0)), notice->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(noticeInView))
            << "the notice stands at " << noticeInView.y() << " of a view " << scroll->viewport()->height() << " high";
        QWidget* pressed = nullptr;
        for (auto* shown : section->findChildren<QAbstractButton*>())
            if ((shown->text() == QLatin1String(press.button) || shown->text() == QStringLiteral("Copied")) &&
                shown->isVisible() && shown->mapTo(section, QPoint(0, 0)) == placeInSection)
                pressed = shown;
        ASSERT_NE(pressed, nullptr);
        EXPECT_TRUE(scroll->viewport()->rect().contains(
            QRect(pressed->mapTo(scroll->viewport(), QPoint(0, 0)), pressed->size())))
            << "the control that made it stays in view";
        ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }, 5000)) << "the press's work ends";
    }
}
