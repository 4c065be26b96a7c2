// Row card drawing, hover and clicks.
#include "design/cards/kiv_row_card.h"

#include "design/access/kiv_accessible_rows.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_shapes.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Draws the card from a hover progress between 0 and 1 and turns pointer and key events into
// signals. Enter, leave and hide events go through setHovered, which brings hoverProgress_ to its
// target by animation or at once, repainting on the way. paintEvent turns that progress into
// colours with kivRowCardLook and counts focus as full hover. A click comes from a left press and
// release inside the outline, or from click(), which the keyboard uses; connecting to clicked is
// what makes the card focusable.
QColor mixed(const QColor &from, const QColor &to, double amount)
{
    const auto blend = [amount](float a, float b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace

KivRowCardLook kivRowCardLook(double hover, KivAppearance appearance)
{
    // The resting tint is the same gold with no alpha, not transparent black: the channels are
    // blended separately, so starting from black would muddy the tint halfway. This way only the
    // alpha moves, and at hover 0.5 it is half the hovered one.
    QColor restingTint = KivPalette::gold.resolved(appearance, 0.06);
    restingTint.setAlphaF(0);
    // Filled by position, so the order must match KivRowCardLook: fill, tint, border. The fill
    // does not depend on hover.
    return {
        KivPalette::card.resolved(appearance),
        mixed(restingTint, KivPalette::gold.resolved(appearance, 0.06), hover),
        mixed(KivPalette::line.resolved(appearance), KivPalette::gold.resolved(appearance, 0.85), hover),
    };
}

KivRowCard::KivRowCard(QWidget *content, QWidget *parent)
    : QWidget(parent), content_(content), hoverAnimation_(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    // A null content is allowed and leaves an empty, padded card. Otherwise the layout reparents
    // the content to the card.
    if (content) {
        layout->addWidget(content);
    }
    setAttribute(Qt::WA_Hover);
    // Starts out of the focus chain; connectNotify raises the policy once somebody listens to
    // clicked.
    setFocusPolicy(Qt::NoFocus);
    kivMarkAccessibleRow(this);
    hoverAnimation_->setDuration(KivMotion::hoverDurationMs);
    hoverAnimation_->setEasingCurve(KivMotion::hoverCurve());
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        hoverProgress_ = value.toDouble();
        update();
    });
}

void KivRowCard::setHovered(bool hovered)
{
    // A repeated state ends here, so hoveredChanged tells only of real changes; hiding a card the
    // pointer has already left emits nothing.
    if (hovered == hovered_) {
        return;
    }
    hovered_ = hovered;
    const double target = hovered ? 1.0 : 0.0;
    // A fade still running would go on overwriting hoverProgress_ after the direct assignment
    // below.
    hoverAnimation_->stop();
    // Read at each change, so switching reduce motion on applies from the next hover.
    if (KivMotion::reduceMotion() || !isVisible()) {
        hoverProgress_ = target;
        update();
    } else {
        // Starts from where the last fade got to, so turning back midway does not jump: a pointer
        // leaving at 0.4 fades from 0.4 to 0.
        hoverAnimation_->setStartValue(hoverProgress_);
        hoverAnimation_->setEndValue(target);
        hoverAnimation_->start();
    }
    // Sent as the fade starts, not when it ends; isHovered() already gives the new state.
    emit hoveredChanged(hovered);
}

bool KivRowCard::insideOutline(const QPointF &point) const
{
    // Tests the rounded shape, not the rectangle, so a point in the very corner of the widget does
    // not count as on the card.
    return kivContinuousRoundedRect(QRectF(rect()), cornerRadius).contains(point);
}

void KivRowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivRowCardLook look = kivRowCardLook(hasFocus() ? 1.0 : hoverProgress_, kivAppearanceOf(this));
    // The half-point inset keeps the 1-point stroke inside the widget's bounds.
    const QPainterPath outline = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    // The tint is translucent and has to go over the fill; the border comes last so that neither
    // covers it.
    painter.fillPath(outline, look.fill);
    painter.fillPath(outline, look.tint);
    painter.strokePath(outline, QPen(look.border, 1));
}

void KivRowCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void KivRowCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void KivRowCard::hideEvent(QHideEvent *event)
{
    // Hover belongs to one showing: a card shown again starts at rest.
    setHovered(false);
    // A press held while the card is hidden is forgotten, so a later release cannot complete it.
    pressedInside_ = false;
    QWidget::hideEvent(event);
}

void KivRowCard::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = event->button() == Qt::LeftButton && insideOutline(event->position());
    // A press outside the outline or with another button is ignored, which lets Qt offer it to the
    // parent widget.
    event->setAccepted(pressedInside_);
}

void KivRowCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && insideOutline(event->position());
    // Cleared before the signal goes out, so a slot finds no press pending. Any button's release
    // clears it: letting go of the right button while the left is held cancels the click.
    pressedInside_ = false;
    if (click) {
        emit clicked();
    }
}

void KivRowCard::click()
{
    // A direct call does not pass through Qt's event filtering for disabled widgets, so the state
    // is checked here.
    if (isEnabled()) {
        emit clicked();
    }
}

void KivRowCard::connectNotify(const QMetaMethod &signal)
{
    // Only a card that opens something is a stop of the keyboard.
    if (signal == QMetaMethod::fromSignal(&KivRowCard::clicked)) {
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget::connectNotify(signal);
}

void KivRowCard::focusInEvent(QFocusEvent *event)
{
    // paintEvent reads hasFocus(), so the look changes at once with the focus, without a fade.
    update();
    QWidget::focusInEvent(event);
}

void KivRowCard::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void KivRowCard::keyPressEvent(QKeyEvent *event)
{
    const bool presses = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is masked out; Ctrl+Return still
    // goes to the base class. A card nobody listens to has NoFocus and leaves these keys alone.
    if (presses && focusPolicy() != Qt::NoFocus && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

KivRowCard *kivRowCard(QWidget *content)
{
    // The card has no parent yet: the caller owns it until it is put into a layout or given a
    // parent.
    return new KivRowCard(content);
}
