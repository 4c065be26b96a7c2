// The wipe reveal, drawn as a clip over the widget's own painting.
#include "design/drawings/kiv_wipe.h"

#include "design/look/kiv_motion.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

KivWipe *KivWipe::on(QWidget *view)
{
    if (auto *existing = qobject_cast<KivWipe *>(view->graphicsEffect())) {
        return existing;
    }
    auto *wipe = new KivWipe(view);
    view->setGraphicsEffect(wipe);
    return wipe;
}

KivWipe::KivWipe(QWidget *view) : QGraphicsEffect(view), view_(view), animation_(new QVariantAnimation(this))
{
    // The animation's value is the time since the change, in seconds; the wipe's own curve and
    // delay turn it into the visible fraction.
    animation_->setStartValue(0.0);
    animation_->setEasingCurve(QEasingCurve::Linear);
}

void KivWipe::setRevealed(bool revealed, double delaySeconds, bool reduceMotion)
{
    animation_->stop();
    animation_->disconnect(this);
    const double target = (reduceMotion || revealed) ? 1.0 : 0.0;
    if (reduceMotion || target == visible_) {
        setVisibleFraction(target);
        return;
    }
    const double from = visible_;
    const double delay = std::max(0.0, delaySeconds);
    const double total = delay + KivMotion::wipeDurationSeconds;
    animation_->setEndValue(total);
    animation_->setDuration(int(std::lround(total * 1000)));
    connect(animation_, &QVariantAnimation::valueChanged, this, [this, from, target, delay](const QVariant &value) {
        setVisibleFraction(from + (target - from) * kivWipeProgress(value.toDouble(), delay));
    });
    animation_->start();
}

void KivWipe::setVisibleFraction(double fraction)
{
    if (fraction == visible_) {
        return;
    }
    visible_ = fraction;
    update();
}

void KivWipe::draw(QPainter *painter)
{
    if (visible_ <= 0) {
        return;
    }
    if (visible_ >= 1) {
        // Fully shown, the mask overhangs the view: nothing to cut.
        drawSource(painter);
        return;
    }
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    QRectF shown(bounds.left(), bounds.top(), kivWipeMaskWidth(bounds.width(), visible_), bounds.height());
    if (view_ && view_->layoutDirection() == Qt::RightToLeft) {
        shown.moveRight(bounds.right());
    }
    // The view's own rendering ignores the painter's clip, so the wipe cuts a picture of it.
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setClipRect(shown, Qt::IntersectClip);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

void kivWipeIn(QWidget *view, bool revealed, double delaySeconds, bool reduceMotion)
{
    if (view) {
        KivWipe::on(view)->setRevealed(revealed, delaySeconds, reduceMotion);
    }
}
