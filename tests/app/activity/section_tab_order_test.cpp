// Every section of the Activity window, chosen from the rail's own tabs with its rows loaded, is
// walked by Tab in reading order: from the navigation bar down through the rail, the section's
// header and its controls, top to bottom and left to right within a row, a block beside another
// (the Meetings calendar beside its list) whole before it, round to the start; and each of those
// stops keeps the keyboard through a pass of the status loop. Every choice of several a section
// shows reads as a radio group, is one Tab stop and moves and chooses by the arrows.
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "activity/activity_navigation_bar.h"
#include "activity/activity_rail.h"
#include "controller/controller_model.h"
#include "app/activity/section_loads.h"
#include "design/look/kiv_motion.h"
#include "design/buttons/kiv_choice_group.h"
#include "support-app/choice_groups.h"
#include "support-app/tab_walk.h"

namespace {

class SectionTabOrderTest : public SectionLoadFixture {
protected:
    SectionTabOrderTest() { KivMotion::setReduceMotion(true); }
    ~SectionTabOrderTest() override { KivMotion::setReduceMotion(false); }

    // The window shown, each of its sections in turn chosen from the rail with its rows loaded and
    // the walk of its stops from the navigation bar's Home handed to `check`.
    void forEverySection(const std::function<void(ActivityRailTab*, const QString&, const QList<QWidget*>&)>& check) {
        tick();
        // The Meetings calendar shows the month of its row with that day chosen, so that its day
        // and "All month" stand among the stops.
        model().meetingLibrary().libraryMonth.set(QStringLiteral("2026-12"));
        model().meetingLibrary().selectLibraryDay(QStringLiteral("2026-12-14"));
        window_ = everySectionWindow(model());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        for (ActivityRailTab* tab : window_->rail()->tabs()) {
            const QString title = sectionTitle(tab->section());
            const SectionLoad* rows = sectionLoadOf(tab->section());
            ASSERT_NE(rows, nullptr) << title.toStdString() << " has no rows to load";
            use(*rows);
            rows->pane(window_->windowState());
            QTest::mouseClick(tab, Qt::LeftButton);
            settle();
            answerLoad(ScriptedHelperRunner::success(rows->answered));
            if (!rows->row.isEmpty()) ASSERT_TRUE(shows(rows->row)) << title.toStdString() << seen();
            window_->navigationBar()->homeButton()->setFocus(Qt::TabFocusReason);
            check(tab, title, tabWalk(*window_));
        }
    }
};

TEST_F(SectionTabOrderTest, tabWalksEverySectionInReadingOrder) {
    forEverySection([this](ActivityRailTab* tab, const QString& title, const QList<QWidget*>& stops) {
        QStringList described;
        for (QWidget* stop : stops) described << describeStop(*window_, stop);
        EXPECT_TRUE(stops.contains(tab)) << title.toStdString() << ": the walk goes round the whole window\n"
                                         << described.join('\n').toStdString();
        EXPECT_EQ(blockReadingOrderFault(*window_, stops).toStdString(), "") << title.toStdString() << "\n"
                                                                  << described.join('\n').toStdString();
    });
}

// The status loop publishes every 12 seconds, equal or not: the keyboard stays where the user left
// it through such a pass, at every stop of every section.
TEST_F(SectionTabOrderTest, everyStopOfEverySectionKeepsTheKeyboardThroughAStatusPass) {
    forEverySection([this](ActivityRailTab*, const QString& title, const QList<QWidget*>& stops) {
        EXPECT_EQ(stopsLosingTheKeyboard(*window_, stops, [this] { tick(); }), QStringList()) << title.toStdString();
    });
}

// Messages' Recent and Archive, the Speakers' views, the Memories' views and the Sessions' clocks
// alike, as each section shows them.
TEST_F(SectionTabOrderTest, everyChoiceOfEverySectionReadsAsARadioGroupAndMovesByTheArrows) {
    QStringList seen;
    forEverySection([&](ActivityRailTab*, const QString& title, const QList<QWidget*>& stops) {
        for (KivChoiceGroup* group : shownChoiceGroups(*window_)) {
            const QString name = group->accessibleName();
            seen << name;
            const std::string which = title.toStdString() + " \"" + name.toStdString() + "\"";
            EXPECT_EQ(choiceGroupReadingFault(*group).toStdString(), "") << which;
            qsizetype inWalk = 0;
            for (QAbstractButton* choice : group->choices()) inWalk += stops.contains(choice);
            EXPECT_EQ(inWalk, 1) << which << ": one Tab stop";
            EXPECT_EQ(choiceGroupArrowFault(*window_, name).toStdString(), "") << which;
        }
    });
    EXPECT_GE(seen.size(), 4) << seen.join(", ").toStdString();
}

}  // namespace
