// Painting the confidence ramp.
#include "activity/speakers/confidence_ramp.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "activity/speakers/turn_ribbon_layout.h"
#include "design/look/kiv_type.h"

// Draws a row of small segments, the first ones lit, and a text label to their right, both worked
// out from one optional score and its unreliable flag. The fixed size policy makes a layout use
// sizeHint(), which measures the label with the same font and the same gap of 4 that paintEvent()
// draws with. Change these in both places, or the label is clipped or leaves a gap.
ConfidenceRamp::ConfidenceRamp(std::optional<double> value, bool unreliable, QWidget* parent)
    : QWidget(parent), value_(value), unreliable_(unreliable) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {
constexpr double rampSegmentWidth = 6;
constexpr double rampSegmentHeight = 7;
constexpr double rampSegmentGap = 1.5;
// Gaps stand only between segments: ten of them take 10 * 6 + 9 * 1.5 = 73.5.
constexpr double rampMeterWidth =
    confidence_ramp::segmentCount * rampSegmentWidth + (confidence_ramp::segmentCount - 1) * rampSegmentGap;
}  // namespace

QSize ConfidenceRamp::sizeHint() const {
    const QFontMetricsF metrics(KivType::mono(10));
    const double labelWidth = metrics.horizontalAdvance(confidence_ramp::label(value_, unreliable_));
    // Rounded up so that no fraction of the label is lost: 73.5 + 4 + 24 = 101.5 becomes 102.
    return QSize(static_cast<int>(std::ceil(rampMeterWidth + 4 + labelWidth)),
                 static_cast<int>(std::ceil(std::max(rampSegmentHeight, metrics.height()))));
}

void ConfidenceRamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivAppearance appearance = kivAppearanceOf(this);
    const int lit = confidence_ramp::litSegments(value_, unreliable_);
    const double top = (height() - rampSegmentHeight) / 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < confidence_ramp::segmentCount; ++i) {
        // With 3 lit, segments 0 to 2 are amber and the others take the line colour.
        painter.setBrush(i < lit ? KivPalette::amber.resolved(appearance) : KivPalette::line.resolved(appearance));
        painter.drawRoundedRect(QRectF(i * (rampSegmentWidth + rampSegmentGap), top, rampSegmentWidth, rampSegmentHeight),
                                1, 1);
    }
    painter.setFont(KivType::mono(10));
    painter.setPen(kivSecondaryTextColor(this));
    painter.drawText(QRectF(rampMeterWidth + 4, 0, width() - rampMeterWidth - 4, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, confidence_ramp::label(value_, unreliable_));
}
