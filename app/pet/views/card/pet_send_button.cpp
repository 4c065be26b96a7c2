// Drawing the send button's three faces and swapping them.
#include "pet/views/card/pet_send_button.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"

// The edge is cut to a whole number once here, and the fixed size, the hit circle and the painting
// all work from edge_, so they cannot drift apart.
PetSendButton::PetSendButton(const PetSize& size, QWidget* parent)
    : QAbstractButton(parent), size_(size), edge_(int(size.length(26))) {
    setFixedSize(edge_, edge_);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // A spring of short response and light damping: a little overshoot, then rest.
    QEasingCurve spring(QEasingCurve::OutBack);
    // OutBack runs past its end value before it settles: with this overshoot the progress peaks
    // near 1.05. Code that reads the value must therefore expect more than 1.
    spring.setOvershoot(1.2);
    transition_.setEasingCurve(spring);
    transition_.setDuration(int(springSeconds * 1000));
    transition_.setStartValue(0.0);
    transition_.setEndValue(1.0);
    connect(&transition_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The old face is kept until the spring has come to rest. Stopping the animation midway does
    // not emit finished, so setPhase() clears leaving_ itself when it cuts a transition short.
    connect(&transition_, &QVariantAnimation::finished, this, [this] {
        leaving_.reset();
        update();
    });
    spinner_.setInterval(50);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms each make a full turn in 0.6 s; the remainder keeps
        // the angle below 360.
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        update();
    });
}

// Takes the new look at once and leaves the swap to the transition. The first call has no earlier
// phase to compare with, so it shows its face without a transition, as does a change of the draft
// alone.
void PetSendButton::setPhase(const SessionSendPhase& phase, const QString& draft, bool reduceMotion) {
    const PetSendButtonLook look = petSendButtonLook(phase, draft);
    const bool phaseChanged = phase_ && *phase_ != phase;
    if (phaseChanged && !reduceMotion) {
        // Copied before look_ is overwritten below, since paintEvent() needs the old face to fade
        // it out. When both phases share a face there is nothing to fade out.
        leaving_ = look_.face == look.face ? std::nullopt : std::optional(look_);
        // Starting an animation that is already running does nothing, so it is stopped first to
        // make a quick second change play from 0.
        transition_.stop();
        transition_.start();
    } else if (phaseChanged) {
        transition_.stop();
        leaving_.reset();
    }
    phase_ = phase;
    look_ = look;
    setEnabled(look.clickable);
    setAccessibleName(look.accessibleName);
    setToolTip(look.help);
    // Must follow the assignment of look_, whose face decides whether the timer runs.
    syncSpinner();
    update();
}

// Compares squared distances from the centre, which needs no root. With an edge of 26 the limit is
// 169: the corner at (0, 0) lies 338 away and is refused.
bool PetSendButton::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= edge_ * edge_ / 4.0;
}

// The face may have become the ring while the button was hidden, when the timer stays off, so
// showing it has to check again.
void PetSendButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    syncSpinner();
}

void PetSendButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    syncSpinner();
}

void PetSendButton::syncSpinner() {
    // The ring turns only while it is on screen, so an idle card costs nothing.
    const bool turning = look_.face == PetSendFace::ring && isVisible();
    // Starting an active timer would begin its 50 ms anew, and frequent setPhase() calls, one per
    // keystroke say, could then hold the ring still.
    if (turning && !spinner_.isActive()) spinner_.start();
    if (!turning) spinner_.stop();
}

void PetSendButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At rest the animation's own value is not used: it may never have run, or may have been
    // stopped halfway, and the face must still be drawn in full.
    const double progress = isAnimating() ? transition_.currentValue().toDouble() : 1.0;
    // The old face goes underneath, fading as the new one comes. The clamp is for the overshoot,
    // where 1 - progress turns negative.
    if (leaving_) paintFace(painter, leaving_->face, leaving_->clickable, std::clamp(1.0 - progress, 0.0, 1.0));
    paintFace(painter, look_.face, look_.clickable, progress);
}

void PetSendButton::paintFace(QPainter& painter, PetSendFace face, bool sendable, double presence) {
    if (presence <= 0) return;
    // Two faces can share one painter in a paint event; saving here and restoring at the end keeps
    // the opacity and scale of one from reaching the other.
    painter.save();
    painter.setOpacity(std::clamp(presence, 0.0, 1.0));
    // Half a pixel in on each side, so that the outline, one wide and centred on the box's edge,
    // stays inside the widget.
    const QRectF box(0.5, 0.5, edge_ - 1.0, edge_ - 1.0);
    if (face == PetSendFace::check) {
        // The checkmark grows from 0.4 of its size about its centre.
        const double scale = 0.4 + 0.6 * presence;
        // Moving the centre to the origin and back makes the scaling hold the centre still.
        // Presence is not clamped here: 0.5 gives a scale of 0.7, and the overshoot takes it
        // briefly to about 1.03.
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
    }
    const auto circle = [&painter, &box](const QColor& fill, const QColor& stroke) {
        painter.setBrush(fill);
        painter.setPen(stroke.alpha() == 0 ? QPen(Qt::NoPen) : QPen(stroke, 1));
        painter.drawEllipse(box);
    };
    const auto symbol = [&painter, &box](const QString& name, double points, const QColor& color) {
        const QRectF glyph(box.center().x() - points / 2, box.center().y() - points / 2, points, points);
        IconRegistry::image(name).paint(painter, glyph, color);
    };
    switch (face) {
    case PetSendFace::ring: {
        circle(KivPalette::card.resolved(this), KivPalette::line.resolved(this));
        // The platform's small spinner at 0.65 of its size: an open arc that turns.
        const double radius = 8 * 0.65;
        const QRectF arc(box.center().x() - radius, box.center().y() - radius, radius * 2, radius * 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kivSecondaryTextColor(this), 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise, so the negated start turns
        // the ring clockwise. The span of 270 degrees leaves a quarter open.
        painter.drawArc(arc, -spinnerAngle_ * 16, 270 * 16);
        break;
    }
    case PetSendFace::check:
        circle(KivPalette::green.resolved(this), Qt::transparent);
        symbol(QStringLiteral("checkmark"), size_.typeSize(11), KivPalette::cream.resolved(this));
        break;
    case PetSendFace::plane:
        circle(sendable ? KivPalette::gold.resolved(this) : KivPalette::card.resolved(this),
               sendable ? QColor(Qt::transparent) : KivPalette::line.resolved(this));
        symbol(QStringLiteral("paperplane.fill"), size_.typeSize(10),
               sendable ? KivPalette::ink.resolved(this) : kivSecondaryTextColor(this));
        break;
    }
    painter.restore();
}
