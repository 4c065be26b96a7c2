#pragma once
// Makes a widget of the ledger breathe while it stands for running work: its opacity eases from 1
// to 0.62 and back every 2.8 seconds; switched off it returns to full opacity at once. The widget
// paints itself at opacity() (QPainter::setOpacity): a graphics effect would draw it into a pixmap
// of its own first on each breath. Each repaint costs the window a fixed round of work whatever it
// draws, so the breath is drawn only when its opacity has moved by about as much as one frame of
// twenty a second moves it in the middle of a swing (near full and dim, where the swing is slow,
// that takes several frames), and a repaint of its window less than rideAlongSeconds from its next
// drawing (a frame of the sprite), before it or told to come after it, takes that drawing along:
// while the figure moves, the breath steps with its frames and adds no repaint of its own.

#include <QPointer>
#include <QWidget>

#include "models/time/clock.h"
#include "models/time/timer_source.h"
#include "pet/views/repaints/pet_coming_repaints.h"

namespace LedgerBreathingRules {

constexpr double dimOpacity = 0.62;
// One way, dim or bright; a whole breath takes twice as long.
constexpr double halfBreathSeconds = 1.4;
// A slow swing of opacity needs no more redraws than this; the pet idles in the background.
constexpr int framesPerSecond = 20;
// A repaint of the window this close to the next drawing takes it along: a little longer than the
// working figure's frames (0.2 s), each of which would otherwise come with breaths of its own
// between them, each repaint costing the window as much as the figure's.
constexpr double rideAlongSeconds = 0.24;
// The frames of one way: the breath is full at frame 0, dim at this one, full again at twice it.
constexpr int framesPerHalfBreath = int(halfBreathSeconds * framesPerSecond + 0.5);

// The opacity `seconds` into breathing (ease in and out each way); 1 when not active.
double opacity(bool active, double seconds);
// The opacity at a frame of breathing.
double frameOpacity(qint64 frame);
// The most the opacity moves from one frame to the next: in the middle of a swing.
double largestStep();
// The frame after `frame` to draw, when `drawn` is the opacity drawn last: the last one before
// the opacity would have moved more than largestStep() from it, and never beyond the next frame
// at full or dim, which is always drawn.
qint64 nextDrawnFrame(qint64 frame, double drawn);

}  // namespace LedgerBreathingRules

class LedgerBreathing final : public QObject {
    Q_OBJECT
public:
    // Breathes `target`, which it asks to repaint on each breath, while active, timed by `clock`
    // and `timers`; the object is its child.
    LedgerBreathing(QWidget* target, bool active, const Clock& clock, TimerSource& timers);

    void setActive(bool active);
    bool isActive() const { return active_; }
    double opacity() const { return opacity_; }

protected:
    // Breathing stops while the widget is hidden and starts again from full when it shows; a
    // repaint of its window may take the next drawing along.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void followWindow();
    void scheduleFrame();
    void frameDue();
    // Waits for a repaint of the window told to come less than rideAlongSeconds after `due`, if any.
    bool waitForRepaintAfter(double due);
    // The frame of breathing at the clock's present reading.
    qint64 frameNow() const;
    void draw(qint64 frame);
    void drawAlongWithRepaint();
    void show(double opacity);

    QWidget* target_;
    const Clock& clock_;
    TimerSource& timers_;
    QPointer<QWidget> window_;
    QPointer<PetComingRepaints> repaints_;
    TimerHandle next_;
    // When breathing began (uptime), the frame drawn last and the one the timer waits for.
    double since_ = 0;
    qint64 frame_ = 0;
    qint64 nextFrame_ = 0;
    // The last drawing has been painted: a repaint of the window now is not the breath's own.
    bool painted_ = true;
    double opacity_ = 1;
    bool active_;
};
