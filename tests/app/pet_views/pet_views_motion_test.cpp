// The hover sensor's reports, the reveal of lists and cards, and the ledger's breathing.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "pet/views/pointer/hover_sensor.h"
#include "pet/views/motion/ledger_breathing.h"
#include "pet/views/repaints/pet_coming_repaints.h"
#include "pet/views/motion/pet_reveal.h"
#include "support-app/manual_clock.h"

namespace {

void motionSend(QWidget& widget, QEvent::Type type) {
    if (type == QEvent::Enter) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

// Counts the paint events of the widget it watches.
class PetPaintCounter final : public QObject {
public:
    explicit PetPaintCounter(int& paints) : paints_(paints) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    int& paints_;
};

TEST(PetViewsMotionTest, HoverSensorReportsEachCrossingAndTakesNoClick) {
    QWidget area;
    area.resize(100, 100);
    QList<bool> reports;
    auto* sensor = new HoverSensor(&area, [&](bool inside) { reports << inside; });
    motionSend(area, QEvent::Enter);
    QTest::mouseMove(&area, QPoint(20, 20));
    motionSend(area, QEvent::Leave);
    EXPECT_EQ(reports, (QList<bool>{true, false}));

    // A click goes on to the widget itself.
    struct ClickCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    } counter;
    area.installEventFilter(&counter);
    QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(counter.presses, 1);

    QList<bool> newer;
    sensor->setOnChange([&](bool inside) { newer << inside; });
    motionSend(area, QEvent::Enter);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(newer, QList<bool>{true});
}

TEST(PetViewsMotionTest, RevealStartsHiddenAndLowUnlessMotionIsReduced) {
    EXPECT_EQ(PetRevealRules::opacity(0), 0);
    EXPECT_EQ(PetRevealRules::offset(0, false), 4);
    EXPECT_EQ(PetRevealRules::offset(0.5, false), 2);
    EXPECT_EQ(PetRevealRules::offset(1, false), 0);
    EXPECT_EQ(PetRevealRules::offset(0, true), 0);

    QWidget host;
    auto* still = new PetReveal(new QLabel(QStringLiteral("card")), true, &host);
    auto* moving = new PetReveal(new QLabel(QStringLiteral("card")), false, &host);
    host.show();
    EXPECT_EQ(still->progress(), 1);
    EXPECT_EQ(still->content()->y(), 0);
    EXPECT_LT(moving->progress(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(moving->progress(), 1.0, 2000);
    EXPECT_EQ(moving->content()->y(), 0);

    // Hidden and shown again, it plays again.
    moving->hide();
    EXPECT_EQ(moving->progress(), 0);
    moving->show();
    EXPECT_LT(moving->progress(), 1);
}

TEST(PetViewsMotionTest, BreathingSwingsBetweenFullAndDimAndStopsAtFull) {
    struct BreathCase {
        double seconds;
        double opacity;
    };
    for (const BreathCase& c : {BreathCase{0, 1}, BreathCase{0.7, 0.81}, BreathCase{1.4, 0.62}, BreathCase{2.1, 0.81},
                                BreathCase{2.8, 1}, BreathCase{4.2, 0.62}})
        EXPECT_NEAR(LedgerBreathingRules::opacity(true, c.seconds), c.opacity, 1e-9) << c.seconds;
    EXPECT_EQ(LedgerBreathingRules::opacity(false, 1.4), 1);

    // The widget paints its own fade: each breath asks it to repaint, no graphics effect between.
    ManualClock clock;
    QWidget segment;
    int paints = 0;
    PetPaintCounter counter(paints);
    auto* breathing = new LedgerBreathing(&segment, true, clock, clock);
    segment.installEventFilter(&counter);
    segment.show();
    QCoreApplication::processEvents();
    const int shown = paints;
    clock.advance(0.3);
    QCoreApplication::processEvents();
    EXPECT_LT(breathing->opacity(), 1);
    EXPECT_GT(paints, shown);
    EXPECT_EQ(segment.graphicsEffect(), nullptr);
    breathing->setActive(false);
    EXPECT_EQ(breathing->opacity(), 1);
}

// What a breath draws over one whole breath, moving the clock from one of its frames to the next:
// the moments drawn (seconds since breathing began) and their opacities.
struct DrawnBreath {
    QList<double> moments;
    QList<double> opacities;
};

DrawnBreath drawOneBreath(ManualClock& clock, const LedgerBreathing& breathing) {
    DrawnBreath drawn;
    double moment = 0;
    while (moment < 2.8 - 1e-9 && clock.pendingTimers() == 1) {
        const double wait = clock.scheduledDelays().last();
        clock.advance(wait);
        moment += wait;
        if (!drawn.opacities.isEmpty() && breathing.opacity() == drawn.opacities.last()) continue;
        drawn.moments << moment;
        drawn.opacities << breathing.opacity();
    }
    return drawn;
}

TEST(PetViewsMotionTest, BreathingDrawsFewerMomentsWhereTheSwingIsSlowNeverALargerStepAndAlwaysFullAndDim) {
    using namespace LedgerBreathingRules;
    // The largest step twenty drawings a second make, in the middle of a swing.
    double largestStep = 0;
    for (int frame = 0; frame < 56; ++frame)
        largestStep = std::max(largestStep, std::abs(opacity(true, (frame + 1) / 20.0) - opacity(true, frame / 20.0)));

    ManualClock clock;
    QWidget segment;
    auto* breathing = new LedgerBreathing(&segment, true, clock, clock);
    segment.show();
    const DrawnBreath drawn = drawOneBreath(clock, *breathing);
    ASSERT_FALSE(drawn.moments.isEmpty());
    EXPECT_LT(drawn.moments.size(), 56 * 3 / 4) << "near full and dim, where the opacity hardly moves, moments are skipped";
    EXPECT_TRUE(drawn.opacities.contains(dimOpacity)) << "the swing reaches dim";
    EXPECT_EQ(drawn.opacities.last(), 1) << "and comes back to full";
    double previous = 1;
    for (qsizetype index = 0; index < drawn.moments.size(); ++index) {
        const double moment = drawn.moments[index];
        EXPECT_NEAR(moment * 20, std::round(moment * 20), 1e-6) << "drawn on the twenty-a-second grid: " << moment;
        EXPECT_NEAR(drawn.opacities[index], opacity(true, moment), 1e-9) << moment;
        EXPECT_LE(std::abs(drawn.opacities[index] - previous), largestStep + 1e-9)
            << "no step larger than the middle of a swing shows: " << moment;
        previous = drawn.opacities[index];
    }
}

// A shown window holding a breathing segment of the ledger and a stand-in for the sprite.
struct PetBreathingWindow {
    explicit PetBreathingWindow(ManualClock& clock) {
        window.resize(200, 50);
        segment->setGeometry(0, 0, 100, 10);
        sprite->setGeometry(0, 20, 100, 20);
        breathing = new LedgerBreathing(segment, true, clock, clock);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QWidget* segment = new QWidget(&window);
    QWidget* sprite = new QWidget(&window);
    LedgerBreathing* breathing = nullptr;
};

TEST(PetViewsMotionTest, ARepaintOfTheWindowSoonBeforeTheNextBreathTakesItAlongAndNothingElseDoes) {
    using namespace LedgerBreathingRules;
    constexpr double frame = 1.0 / framesPerSecond;
    ManualClock clock;
    PetBreathingWindow shown(clock);
    QWidget* sprite = shown.sprite;
    LedgerBreathing* breathing = shown.breathing;
    const auto repaintSprite = [&] {
        sprite->update();
        QCoreApplication::processEvents();
    };

    // Near full the first drawing is a few frames away: a repaint of the window further before it
    // than the ride-along time leaves the breath as it is.
    const double first = clock.scheduledDelays().last();
    ASSERT_GT(first, rideAlongSeconds);
    clock.advance((first - rideAlongSeconds) / 2);
    repaintSprite();
    EXPECT_EQ(breathing->opacity(), 1);

    // Closer to it than the ride-along time, the window's repaint draws that moment of the breath
    // along, and the breath's own timer waits for the drawing after.
    clock.advance(frame);
    repaintSprite();
    EXPECT_NEAR(breathing->opacity(), opacity(true, first), 1e-9);
    ASSERT_EQ(clock.pendingTimers(), 1);
    EXPECT_GT(clock.scheduledDelays().last(), 0.5 * frame + 1e-9);

    // The breath's own repaints never take the next drawing along: through the middle of the
    // swing every frame is drawn in turn, no step larger than one.
    double moment = first - 0.5 * frame;
    double previous = breathing->opacity();
    while (moment < halfBreathSeconds) {
        const double wait = clock.scheduledDelays().last();
        clock.advance(wait);
        moment += wait;
        QCoreApplication::processEvents();
        EXPECT_LE(std::abs(breathing->opacity() - previous), largestStep() + 1e-9) << moment;
        previous = breathing->opacity();
    }
    EXPECT_EQ(breathing->opacity(), dimOpacity);
}

TEST(PetViewsMotionTest, ABreathDueShortlyBeforeARepaintToldToComeWaitsForItAndNoLongerThanAFramePastIt) {
    using namespace LedgerBreathingRules;
    constexpr double frame = 1.0 / framesPerSecond;
    struct ToldCase {
        const char* name;
        double toldAfterDue;  // the told repaint, after the breath's drawing falls due
        bool comes;           // whether the window repaints then
    };
    for (const ToldCase& c : {ToldCase{"comes half a frame after", 0.5 * frame, true},
                              ToldCase{"told and never comes", 0.5 * frame, false},
                              ToldCase{"past the ride-along time: not waited for", rideAlongSeconds + 0.5 * frame, true}}) {
        ManualClock clock;
        PetBreathingWindow shown(clock);
        QWidget& window = shown.window;
        QWidget* sprite = shown.sprite;
        LedgerBreathing* breathing = shown.breathing;
        int windowPaints = 0;
        PetPaintCounter counter(windowPaints);
        window.installEventFilter(&counter);

        const double first = clock.scheduledDelays().last();
        PetComingRepaints::of(window).announce(*sprite, clock.uptime() + first + c.toldAfterDue);
        clock.advance(first);
        QCoreApplication::processEvents();
        if (c.toldAfterDue > rideAlongSeconds) {
            EXPECT_NEAR(breathing->opacity(), opacity(true, first), 1e-9) << c.name;
            continue;
        }
        EXPECT_EQ(breathing->opacity(), 1) << c.name << ": the drawing waits for the repaint";
        EXPECT_EQ(windowPaints, 0) << c.name;

        clock.advance(c.toldAfterDue);
        if (c.comes) sprite->update();
        QCoreApplication::processEvents();
        if (c.comes) {
            EXPECT_NEAR(breathing->opacity(), opacity(true, first), 1e-9) << c.name;
            EXPECT_EQ(windowPaints, 1) << c.name << ": one repaint draws both";
            continue;
        }
        EXPECT_EQ(breathing->opacity(), 1) << c.name;
        clock.advance(frame);
        QCoreApplication::processEvents();
        EXPECT_NEAR(breathing->opacity(), frameOpacity(nextDrawnFrame(0, 1)), 0.5 * largestStep()) << c.name;
        EXPECT_LT(breathing->opacity(), 1) << c.name << ": drawn on its own a frame past the told repaint";
    }

    // A repaint told before the breath sets its timer: the timer is set past it at once, so the
    // breath wakes nothing when its drawing falls due.
    ManualClock clock;
    QWidget window;
    auto* sprite = new QWidget(&window);
    const double due = double(nextDrawnFrame(0, 1)) / framesPerSecond;
    PetComingRepaints::of(window).announce(*sprite, clock.uptime() + due + 0.5 * frame);
    LedgerBreathing breathing(&window, true, clock, clock);
    window.show();
    ASSERT_EQ(clock.pendingTimers(), 1);
    EXPECT_NEAR(clock.scheduledDelays().last(), due + 1.5 * frame, 1e-9);
}

TEST(PetViewsMotionTest, AHiddenBreathWaitsForNothingAndStartsAgainFromFullWhenShown) {
    ManualClock clock;
    QWidget segment;
    auto* breathing = new LedgerBreathing(&segment, true, clock, clock);
    segment.show();
    clock.advance(1);
    EXPECT_LT(breathing->opacity(), 1);
    segment.hide();
    EXPECT_EQ(clock.pendingTimers(), 0) << "no frame is waited for while nothing shows it";
    clock.advance(5);
    segment.show();
    EXPECT_EQ(breathing->opacity(), 1) << "it comes on screen at full and breathes from there";
    EXPECT_EQ(clock.pendingTimers(), 1);
    const DrawnBreath drawn = drawOneBreath(clock, *breathing);
    EXPECT_TRUE(drawn.opacities.contains(LedgerBreathingRules::dimOpacity));
}

}  // namespace
