// Damped spring, ease-out and the glyph's drawing curve.
#include "activity/activity_motion.h"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>
#include <cmath>

// Turns elapsed seconds or a plain progress value into animation progress, with no state beyond
// one curve built on first use. Times before the start give 0.
double activitySpringProgress(double seconds, double response, double damping) {
    if (seconds <= 0) return 0;
    if (response <= 0) return 1;
    const double omega = 2 * M_PI / response;
    // Held below 1 because full damping would make damped 0, and the sine term divides by it.
    const double zeta = std::clamp(damping, 0.0, 0.999);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

double activityEaseOut(double seconds, double duration, double delay) {
    const double elapsed = seconds - delay;
    if (elapsed <= 0) return 0;
    if (duration <= 0 || elapsed >= duration) return 1;
    const double share = elapsed / duration;
    // Cubic: halfway through, the result is 1 - 0.5 * 0.5 * 0.5 = 0.875.
    return 1 - (1 - share) * (1 - share) * (1 - share);
}

double activityDrawCurve(double progress) {
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.22, 1), QPointF(1, 1));
        // The segment ends at (1, 1), where the curve has to finish.
        return bezier;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}
