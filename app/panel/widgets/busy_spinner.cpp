// Drawing and turning the spinner; it turns only while it is visible.
#include "panel/widgets/busy_spinner.h"

#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"

#include <QPainter>

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    turn_.setStartValue(0.0);
    turn_.setEndValue(360.0);
    turn_.setDuration(900);
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BusySpinner::showEvent(QShowEvent* event) {
    if (!KivMotion::reduceMotion()) {
        turn_.start();
    }
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    turn_.stop();
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor track = kivSecondaryTextColor(this);
    track.setAlphaF(track.alphaF() * 0.35f);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(kivPrimaryTextColor(this), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
    const double angle = turn_.currentValue().toDouble();
    painter.drawArc(ring, int((90 - angle) * 16), -100 * 16);
}
