// Drawing the card.
#include "design/cards/kiv_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"

// Constructing the layout with this widget installs it and makes the card its owner, so column_
// lives as long as the card.
KivCard::KivCard(int spacing, QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(spacing);
}

void KivCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke sits on the outline, half of it inside the card.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = kivContinuousRoundedRect(outline, cornerRadius);
    painter.fillPath(shape, KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    // The painter still has its default empty brush, so this strokes the outline over the fill
    // without painting the inside again.
    painter.drawPath(shape);
}
