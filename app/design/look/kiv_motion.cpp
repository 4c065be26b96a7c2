// Motion curves and the reduce-motion setting.
#include "design/look/kiv_motion.h"

#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace {

// Surrounding spaces and letter case don't matter, so " YES " switches it on; an unset variable
// reads as empty and gives false.
bool reduceMotionFromEnvironment()
{
    const QByteArray value = qgetenv("KIV_REDUCE_MOTION").trimmed().toLower();
    return value == "1" || value == "true" || value == "yes";
}

std::atomic<bool> &reduceMotionSetting()
{
    // The environment is read once, on the first get or set, so later changes to the variable have
    // no effect.
    static std::atomic<bool> setting{reduceMotionFromEnvironment()};
    return setting;
}

QEasingCurve cubicBezier(QPointF control1, QPointF control2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) implicitly and has to end at (1, 1) to be a complete easing.
    curve.addCubicBezierSegment(control1, control2, QPointF(1, 1));
    return curve;
}

} // namespace

bool KivMotion::reduceMotion()
{
    return reduceMotionSetting().load();
}

void KivMotion::setReduceMotion(bool reduce)
{
    reduceMotionSetting().store(reduce);
}

QEasingCurve KivMotion::hoverCurve()
{
    return cubicBezier({0, 0}, {0.58, 1});
}

QEasingCurve KivMotion::wipeCurve()
{
    return cubicBezier({0.3, 0.72}, {0, 1});
}

double kivWipeProgress(double elapsedSeconds, double delaySeconds)
{
    const double running = elapsedSeconds - delaySeconds;
    if (running <= 0) {
        return 0;
    }
    if (running >= KivMotion::wipeDurationSeconds) {
        return 1;
    }
    // With a delay of 0.1 s, 0.33 s elapsed leaves 0.23 of 0.46 s, so the curve is read at 0.5.
    return KivMotion::wipeCurve().valueForProgress(running / KivMotion::wipeDurationSeconds);
}

double kivWipeMaskWidth(double viewWidth, double progress)
{
    // A 100-point view at progress 0.5 shows 51 points, at 1 it shows 102.
    return std::clamp(progress, 0.0, 1.0) * (viewWidth + 2);
}
