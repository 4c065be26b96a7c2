// The Activity window by keyboard alone: its rail's tabs, Home, Back and the home's cards show a
// focus mark at every scale, Space and Return press them, and Tab walks the home in reading order
// through every card a mouse can open.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_home.h"
#include "activity/activity_navigation_bar.h"
#include "activity/activity_rail.h"
#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "app/controller/controller_fixture.h"
#include "design/look/kiv_motion.h"
#include "support-app/event_loop.h"
#include "support-app/focus_mark.h"
#include "support-app/tab_walk.h"

namespace {

// Shows a real Activity window through its presenter and drives it with focus changes, key clicks
// and accessibility actions. A press is judged by its effect on windowState().section, which holds
// a section while one is open and is empty at home. The tests that need keyboard focus first wait
// for the window to become active. Focus marks and reading order are judged by helpers that return
// a fault text, so an empty string means a pass.
class ActivityKeyboardTest : public ControllerFixture {
protected:
    ActivityKeyboardTest() {
        // Reduced motion is a process-wide switch, set before the window is shown so that it
        // already applies then. The destructor sets it back to false for the tests that follow.
        KivMotion::setReduceMotion(true);
        activity_.show(model());
        window = activity_.window();
    }
    ~ActivityKeyboardTest() override { KivMotion::setReduceMotion(false); }

    ActivityWindowPresenter activity_{preferences, {}};

public:
    // Borrowed from activity_ after show(), so it must not be deleted here or used once the
    // presenter is gone.
    ActivityWindow* window = nullptr;
};

TEST_F(ActivityKeyboardTest, everyKindOfControlShowsItsFocusAtEveryScale) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->select(ActivitySection::messages);
    const QList<std::pair<const char*, QWidget*>> controls{
        {"rail tab", window->rail()->tab(ActivitySection::sessions)},
        {"selected rail tab", window->rail()->tab(ActivitySection::messages)},
        {"Home", window->navigationBar()->homeButton()},
        {"Back", window->navigationBar()->backButton()},
    };
    for (const auto& [kind, control] : controls) EXPECT_EQ(focusMarkFault(*control), QString()) << kind;
    // The card belongs to the home, so the window has to leave the messages section before the
    // card can be checked.
    window->goHome();
    EXPECT_EQ(focusMarkFault(*window->home()->card(ActivitySection::tasks)), QString()) << "home card";
}

TEST_F(ActivityKeyboardTest, spaceAndReturnPressAFocusedTabButtonOrCard) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Each key targets a section other than the one already open (home, then meetings, tasks,
    // speakers), so a press that does nothing fails instead of passing on the previous result.
    const QList<std::pair<Qt::Key, ActivitySection>> presses{
        {Qt::Key_Space, ActivitySection::meetings}, {Qt::Key_Return, ActivitySection::tasks},
        {Qt::Key_Enter, ActivitySection::speakers}};
    for (const auto& [key, section] : presses) {
        ActivityRailTab* tab = window->rail()->tab(section);
        tab->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tab, key);
        EXPECT_EQ(window->windowState().section, section) << int(key);
    }
    QAbstractButton* home = window->navigationBar()->homeButton();
    home->setFocus(Qt::TabFocusReason);
    QTest::keyClick(home, Qt::Key_Return);
    // The loop left speakers open, so an empty section here can only come from the press on Home.
    EXPECT_FALSE(window->windowState().section) << "Return on Home goes home";
    ActivityHomeCard* card = window->home()->card(ActivitySection::memories);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(window->windowState().section, ActivitySection::memories) << "Return on a card opens its section";
}

TEST_F(ActivityKeyboardTest, tabWalksTheHomeInReadingOrderThroughEveryCard) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QList<QWidget*> stops = tabWalk(*window);
    // The whole walk is described up front so that a failure prints the order Tab really took.
    QStringList described;
    for (QWidget* stop : stops) described << describeStop(*window, stop);
    for (ActivitySection section : allActivitySections)
        EXPECT_TRUE(stops.contains(window->home()->card(section))) << sectionTitle(section).toStdString() << "\n"
                                                                   << described.join('\n').toStdString();
    EXPECT_EQ(readingOrderFault(*window, stops), QString()) << described.join('\n').toStdString();
    // A scroll area that takes focus would add a stop with nothing to press between the cards.
    for (QWidget* stop : stops)
        EXPECT_FALSE(stop->inherits("QAbstractScrollArea")) << describeStop(*window, stop).toStdString();
}

// A screen reader reads the rail's sections as page tabs, the open one selected (a state, not a
// description), and presses a tab as a click does.
TEST_F(ActivityKeyboardTest, theRailsSectionsArePageTabsTheOpenOneSelected) {
    // Accessibility is switched on before the section changes, and the pending events run before
    // any state is read.
    QAccessible::setActive(true);
    window->select(ActivitySection::meetings);
    processPendingEvents();
    QAccessibleInterface* rail = QAccessible::queryAccessibleInterface(window->rail());
    ASSERT_TRUE(rail);
    EXPECT_EQ(rail->role(), QAccessible::PageTabList);
    for (ActivityRailTab* tab : window->rail()->tabs()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(tab);
        const std::string title = sectionTitle(tab->section()).toStdString();
        ASSERT_TRUE(access);
        EXPECT_EQ(access->role(), QAccessible::PageTab) << title;
        EXPECT_TRUE(access->state().selectable) << title;
        EXPECT_EQ(access->state().selected, tab->section() == ActivitySection::meetings) << title;
        EXPECT_EQ(access->text(QAccessible::Description), QString()) << title;
    }
    QAccessibleInterface* tasks = QAccessible::queryAccessibleInterface(window->rail()->tab(ActivitySection::tasks));
    ASSERT_TRUE(tasks->actionInterface());
    EXPECT_EQ(tasks->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{})
        << "no key read after each tab's name";
    tasks->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    processPendingEvents();
    EXPECT_EQ(window->windowState().section, ActivitySection::tasks) << "the Press action opens the tab's section";
    EXPECT_TRUE(tasks->state().selected);
    // Selection has to move, not add up: meetings was the selected tab before the press on tasks.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(window->rail()->tab(ActivitySection::meetings))->state().selected);
}

}  // namespace
