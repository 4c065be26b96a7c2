// A click on the sprite waits out the double-click interval; a double click runs alone.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "pet/views/pointer/pet_click_separator.h"
#include "support-app/manual_clock.h"

namespace {

class PetClickSeparatorTest : public testing::Test {
protected:
    PetClickSeparatorTest() {
        target.resize(80, 80);
        target.show();
        new PetClickSeparator(&target, clock, [this] { ++clicks; }, [this] { ++doubleClicks; }, 0.4);
    }

    ManualClock clock;
    QWidget target;
    int clicks = 0;
    int doubleClicks = 0;
};

TEST_F(PetClickSeparatorTest, ClickRunsOnlyOnceItCanNoLongerBecomeADoubleClick) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(clicks, 0);
    clock.advance(0.39);
    EXPECT_EQ(clicks, 0);
    // 0.39 seconds is still inside the interval; 0.02 more makes 0.41, past 0.4, and the click
    // runs.
    clock.advance(0.02);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(PetClickSeparatorTest, DoubleClickNeverAlsoClicks) {
    QTest::mouseDClick(&target, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(doubleClicks, 1);
    // Five seconds is far beyond the interval, so a single click left pending would show up here.
    clock.advance(5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(PetClickSeparatorTest, PressAndReleaseAsADoubleClickRunsTheDoubleAlone) {
    // The sequence a desktop delivers: press, release, double-click press, release.
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(40, 40));
    // The first release has already started a pending click, which this event has to cancel.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(40, 40), target.mapToGlobal(QPointF(40, 40)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &second);
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(40, 40));
    clock.advance(5);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PetClickSeparatorTest, ReleaseOutsideOrAnotherButtonIsNoClick) {
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(40, 40));
    // x = 200 lies outside the 80 pixel wide target, so the press is not completed as a click.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(200, 40));
    QTest::mouseClick(&target, Qt::RightButton, {}, QPoint(40, 40));
    clock.advance(5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(doubleClicks, 0);
}

}  // namespace
