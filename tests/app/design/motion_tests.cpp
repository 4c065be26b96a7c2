// Motion: the wipe's timeline and mask, the curves' shapes, the reduce-motion setting and the
// wipe effect on a real widget.
#include "design/drawings/kiv_wipe.h"
#include "design/look/kiv_motion.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the wipe at two levels. Progress, mask width and easing curves are tested as plain
// values, with no widget and no clock. The KivWipeTest cases then drive a real QLabel through
// kivWipeIn and read the visible fraction back from the effect attached to it, running Qt's event
// loop where the animation needs time to move.
TEST(KivMotionTest, TheWipeWaitsForItsDelayThenRunsItsCurveForItsDuration)
{
    EXPECT_EQ(kivWipeProgress(0, 0.2), 0);
    EXPECT_EQ(kivWipeProgress(0.2, 0.2), 0);
    EXPECT_GT(kivWipeProgress(0.21, 0.2), 0);
    EXPECT_LT(kivWipeProgress(0.65, 0.2), 1);
    // With the 0.2 s delay taken off, progress is still below 1 at 0.45 s and complete at 0.46 s,
    // so the run's length is held between the two.
    EXPECT_EQ(kivWipeProgress(0.66, 0.2), 1);
    EXPECT_EQ(kivWipeProgress(5, 0.2), 1);
    double previous = 0;
    for (double elapsed = 0; elapsed <= 0.7; elapsed += 0.01) {
        const double progress = kivWipeProgress(elapsed, 0.2);
        EXPECT_GE(progress, previous) << elapsed;
        previous = progress;
    }
}

TEST(KivMotionTest, TheWipeStartsFastAndFinishesSoftly)
{
    const QEasingCurve wipe = KivMotion::wipeCurve();
    EXPECT_DOUBLE_EQ(wipe.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(wipe.valueForProgress(1), 1);
    EXPECT_GT(wipe.valueForProgress(0.25), 0.75);
    EXPECT_LT(wipe.valueForProgress(0.9), 1);
}

TEST(KivMotionTest, TheHoverCurveEasesOut)
{
    const QEasingCurve hover = KivMotion::hoverCurve();
    EXPECT_GT(hover.valueForProgress(0.5), 0.5);
    EXPECT_DOUBLE_EQ(hover.valueForProgress(1), 1);
    EXPECT_EQ(KivMotion::hoverDurationMs, 160);
}

TEST(KivMotionTest, TheMaskOverhangsTheTrailingEdgeByTwoPointsWhenShown)
{
    // The width is the view's width plus 2, times progress: 102 × 0.5 gives 51. Progress above 1
    // counts as 1, so 1.5 still gives 102.
    EXPECT_EQ(kivWipeMaskWidth(100, 1), 102);
    EXPECT_EQ(kivWipeMaskWidth(100, 0), 0);
    EXPECT_EQ(kivWipeMaskWidth(100, 0.5), 51);
    EXPECT_EQ(kivWipeMaskWidth(100, 1.5), 102);
}

TEST(KivMotionTest, ReduceMotionCanBeSwitchedWhileRunning)
{
    // The setting outlasts this test, so the value found here is put back at the end for tests
    // that run later in the same process.
    const bool before = KivMotion::reduceMotion();
    KivMotion::setReduceMotion(true);
    EXPECT_TRUE(KivMotion::reduceMotion());
    KivMotion::setReduceMotion(false);
    EXPECT_FALSE(KivMotion::reduceMotion());
    KivMotion::setReduceMotion(before);
}

TEST(KivWipeTest, WithReduceMotionTheViewIsFullyShownWhateverTheFlag)
{
    QLabel label(QStringLiteral("Three meetings"));
    kivWipeIn(&label, false, 0.2, true);
    EXPECT_EQ(KivWipe::on(&label)->visibleFraction(), 1);
    kivWipeIn(&label, true, 0.2, true);
    EXPECT_EQ(KivWipe::on(&label)->visibleFraction(), 1);
}

TEST(KivWipeTest, RevealingWaitsForTheDelayThenAnimatesToFullyShown)
{
    QLabel label(QStringLiteral("Three meetings"));
    kivWipeIn(&label, false);
    KivWipe *wipe = KivWipe::on(&label);
    EXPECT_EQ(wipe->visibleFraction(), 0);
    // A widget owns its graphics effect and Qt deletes the old one when another is set, so the
    // later kivWipeIn calls must reuse this effect for the pointer to stay valid.
    EXPECT_EQ(label.graphicsEffect(), wipe);

    kivWipeIn(&label, true, 0.1);
    QTest::qWait(50);
    EXPECT_EQ(wipe->visibleFraction(), 0) << "still in the delay";
    EXPECT_TRUE(QTest::qWaitFor([wipe] { return wipe->visibleFraction() == 1; }, 2000));

    // Hiding wipes the view away again.
    kivWipeIn(&label, false, 0);
    EXPECT_TRUE(QTest::qWaitFor([wipe] { return wipe->visibleFraction() == 0; }, 2000));
}

TEST(KivWipeTest, TheViewKeepsItsSizeWhileHidden)
{
    QLabel label(QStringLiteral("Three meetings"));
    label.show();
    const QSize before = label.size();
    kivWipeIn(&label, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(label.size(), before);
    EXPECT_TRUE(label.isVisible());
}

} // namespace
