// The application's few motion curves and the reduce-motion setting that switches them off.
// Qt 6.4 offers no system reduce-motion query, so the setting starts from the environment
// ("KIV_REDUCE_MOTION" set to 1 or true) and the application may change it at run time.
#pragma once

#include <QEasingCurve>

class KivMotion {
public:
    static bool reduceMotion();
    static void setReduceMotion(bool reduce);

    // Hover looks of row cards: a short ease-out.
    static constexpr int hoverDurationMs = 160;
    static QEasingCurve hoverCurve();

    // The wipe that reveals a line of text: a fast start and a long, soft finish.
    static constexpr double wipeDurationSeconds = 0.46;
    static QEasingCurve wipeCurve();
};

// Where a wipe stands `elapsed` seconds after its reveal flag changed: 0 (nothing shown) while
// the delay runs, then the wipe curve over its duration, then 1. Pure, for the animation and tests.
double kivWipeProgress(double elapsedSeconds, double delaySeconds);

// The width of the visible part of a wiped view of `viewWidth` at `progress`: it overhangs the
// trailing edge by 2 points when fully shown so no unrevealed sliver remains.
double kivWipeMaskWidth(double viewWidth, double progress);
