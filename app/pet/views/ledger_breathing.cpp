/*
 * Turns the time since breathing began into an opacity and asks the target to repaint when that
 * value changes. A timer drives it while active, and sync() starts each spell afresh from full
 * opacity.
 */
#include "pet/views/ledger_breathing.h"

#include <QEasingCurve>
#include <cmath>

namespace LedgerBreathingRules {

double opacity(bool active, double seconds) {
    if (!active || !std::isfinite(seconds)) return 1;
    const double phase = std::fmod(std::max(0.0, seconds), 2 * halfBreathSeconds) / halfBreathSeconds;
    // Folds the second half back on the first: at 2.1 s the phase is 1.5 and way 0.5, which eases
    // to 0.5 and gives an opacity of 0.81.
    const double way = phase <= 1 ? phase : 2 - phase;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(way);
    return 1 - (1 - dimOpacity) * eased;
}

}  // namespace LedgerBreathingRules

LedgerBreathing::LedgerBreathing(QWidget* target, bool active) : QObject(target), target_(target), active_(active) {
    frames_.setInterval(1000 / LedgerBreathingRules::framesPerSecond);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // A hidden target skips its frames, but since_ runs on, so it reappears mid-breath.
        if (!target_->isVisible()) return;
        show(LedgerBreathingRules::opacity(active_, double(since_.elapsed()) / 1000));
    });
    sync();
}

void LedgerBreathing::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    sync();
}

void LedgerBreathing::sync() {
    frames_.stop();
    show(1);
    if (!active_) return;
    since_.start();
    frames_.start();
}

void LedgerBreathing::show(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    target_->update();
}
