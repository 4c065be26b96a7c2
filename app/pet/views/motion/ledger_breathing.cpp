#include "pet/views/motion/ledger_breathing.h"

#include <QEasingCurve>
#include <QEvent>
#include <algorithm>
#include <cmath>

namespace LedgerBreathingRules {

double opacity(bool active, double seconds) {
    if (!active || !std::isfinite(seconds)) return 1;
    const double phase = std::fmod(std::max(0.0, seconds), 2 * halfBreathSeconds) / halfBreathSeconds;
    const double way = phase <= 1 ? phase : 2 - phase;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(way);
    return 1 - (1 - dimOpacity) * eased;
}

double frameOpacity(qint64 frame) {
    // Within one breath, so that the phase is exact on every frame however long it has breathed.
    return opacity(true, double(frame % (2 * framesPerHalfBreath)) / framesPerSecond);
}

double largestStep() {
    static const double step = [] {
        double largest = 0;
        for (qint64 frame = 0; frame < framesPerHalfBreath; ++frame)
            largest = std::max(largest, std::abs(frameOpacity(frame + 1) - frameOpacity(frame)));
        return largest;
    }();
    return step;
}

qint64 nextDrawnFrame(qint64 frame, double drawn) {
    // A little slack, so that the middle of a swing, where every step is the largest, draws each frame.
    const double step = largestStep() + 1e-9;
    qint64 next = std::max<qint64>(frame, 0) + 1;
    while (next % framesPerHalfBreath != 0 && std::abs(frameOpacity(next + 1) - drawn) <= step) ++next;
    return next;
}

}  // namespace LedgerBreathingRules

LedgerBreathing::LedgerBreathing(QWidget* target, bool active, const Clock& clock, TimerSource& timers)
    : QObject(target), target_(target), clock_(clock), timers_(timers), active_(active) {
    target_->installEventFilter(this);
    sync();
}

void LedgerBreathing::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    sync();
}

bool LedgerBreathing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) drawAlongWithRepaint();
    if (watched == target_ && event->type() == QEvent::Show) sync();
    if (watched == target_ && event->type() == QEvent::Hide) next_.cancel();
    if (watched == target_ && event->type() == QEvent::Paint) painted_ = true;
    return QObject::eventFilter(watched, event);
}

void LedgerBreathing::sync() {
    next_.cancel();
    show(1);
    if (!active_ || !target_->isVisible()) return;
    followWindow();
    since_ = clock_.uptime();
    frame_ = 0;
    scheduleFrame();
}

void LedgerBreathing::followWindow() {
    // A window repaints on an update request sent to it; the widget may have moved to another
    // window since it was built.
    QWidget* window = target_->window();
    if (window == window_) return;
    if (window_ && window_ != target_) window_->removeEventFilter(this);
    window_ = window;
    repaints_ = &PetComingRepaints::of(*window);
    if (window != target_) window->installEventFilter(this);
}

void LedgerBreathing::scheduleFrame() {
    using namespace LedgerBreathingRules;
    nextFrame_ = nextDrawnFrame(frame_, opacity_);
    const double due = since_ + double(nextFrame_) / framesPerSecond;
    if (waitForRepaintAfter(due)) return;
    next_ = timers_.schedule(std::max(0.0, due - clock_.uptime()), this, [this] { frameDue(); });
}

void LedgerBreathing::frameDue() {
    // The repaint may have been told since the timer was set.
    if (waitForRepaintAfter(clock_.uptime())) return;
    // A timer that fired late draws the frame of now, not one already past.
    draw(std::max(nextFrame_, frameNow()));
}

bool LedgerBreathing::waitForRepaintAfter(double due) {
    constexpr double frame = 1.0 / LedgerBreathingRules::framesPerSecond;
    const double now = clock_.uptime();
    const double from = std::max(now, due);
    const std::optional<double> coming = repaints_ ? repaints_->nextAfter(from) : std::nullopt;
    if (!coming || *coming - from >= LedgerBreathingRules::rideAlongSeconds) return false;
    // Drawn along with that repaint (drawAlongWithRepaint); should it not come, a frame after it.
    next_ = timers_.schedule(*coming + frame - now, this, [this] { draw(std::max(nextFrame_, frameNow())); });
    return true;
}

qint64 LedgerBreathing::frameNow() const {
    return qint64(std::floor((clock_.uptime() - since_) * LedgerBreathingRules::framesPerSecond + 1e-6));
}

void LedgerBreathing::draw(qint64 frame) {
    next_.cancel();
    frame_ = frame;
    show(LedgerBreathingRules::frameOpacity(frame_));
    scheduleFrame();
}

void LedgerBreathing::drawAlongWithRepaint() {
    // The breath's own drawing asked for this repaint: taking the next one along would skip one.
    if (!next_.isPending() || !painted_) return;
    const double ahead = since_ + double(nextFrame_) / LedgerBreathingRules::framesPerSecond - clock_.uptime();
    if (ahead < LedgerBreathingRules::rideAlongSeconds) draw(std::max(nextFrame_, frameNow()));
}

void LedgerBreathing::show(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    painted_ = false;
    target_->update();
}
