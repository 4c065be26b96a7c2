/*
 * Fades a content widget in while sliding it up, with a single progress value behind both. Showing
 * starts the animation or jumps to the end, and hiding stops it and goes back to 0. Each of these,
 * like a resize, goes through apply(), which sets the opacity and the position together.
 */
#include "pet/views/motion/pet_reveal.h"

#include <QEvent>
#include <cmath>

namespace PetRevealRules {

double opacity(double progress) { return std::clamp(progress, 0.0, 1.0); }

double offset(double progress, bool reduceMotion) {
    if (reduceMotion) return 0;
    return rise * (1 - std::clamp(progress, 0.0, 1.0));
}

}  // namespace PetRevealRules

PetReveal::PetReveal(QWidget* content, bool reduceMotion, QWidget* parent, bool alreadyShown)
    : QWidget(parent),
      content_(content),
      reduceMotion_(reduceMotion),
      fade_(new QGraphicsOpacityEffect(this)),
      skipNextReveal_(alreadyShown) {
    content_->setParent(this);
    content_->setGraphicsEffect(fade_);
    // Copied once, so a policy the content is given later does not reach this wrapper.
    setSizePolicy(content_->sizePolicy());
    animation_.setDuration(PetRevealRules::durationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
    apply(0);
}

QSize PetReveal::sizeHint() const { return content_->sizeHint(); }
QSize PetReveal::minimumSizeHint() const { return content_->minimumSizeHint(); }
bool PetReveal::hasHeightForWidth() const { return content_->hasHeightForWidth(); }
int PetReveal::heightForWidth(int width) const { return content_->heightForWidth(width); }

bool PetReveal::event(QEvent* event) {
    // The content has no layout of its own above it: its size requests come here.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void PetReveal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content is placed by hand, so a new size has to be handed on, at the present progress so
    // that a running reveal is not disturbed.
    apply(progress_);
}

void PetReveal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (reduceMotion_ || skipNextReveal_) {
        // Used up by the first showing, so the next one after a hide plays the reveal unless
        // motion is reduced.
        skipNextReveal_ = false;
        return apply(1);
    }
    animation_.stop();
    animation_.start();
}

void PetReveal::hideEvent(QHideEvent* event) {
    // Stopped before the reset, or a later tick would overwrite the 0.
    animation_.stop();
    apply(0);
    QWidget::hideEvent(event);
}

void PetReveal::apply(double progress) {
    progress_ = progress;
    fade_->setOpacity(PetRevealRules::opacity(progress));
    // A shown card is drawn directly, not through an off-screen copy.
    fade_->setEnabled(progress < 1);
    // Rounded to whole points: progress 0.5 puts the content 2 down, and from about 0.9 it is in
    // place while still fading.
    content_->setGeometry(0, int(std::lround(PetRevealRules::offset(progress, reduceMotion_))), width(), height());
}
