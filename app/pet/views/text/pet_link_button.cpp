// Drawing the pet's text links.
#include "pet/views/text/pet_link_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "design/look/kiv_palette.h"

// The font is set on the button itself, so sizeHint and paintEvent measure and draw with the same
// one.
PetLinkButton::PetLinkButton(const QString& title, const QFont& font, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFont(font);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Both measures round up and the width gains one more, so an advance of 40.2 gives 42 and the last
// letter keeps its edge.
QSize PetLinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 1, int(std::ceil(metrics.height()))};
}

void PetLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = KivPalette::accent.resolved(this);
    if (isDown()) color.setAlphaF(color.alphaF() * 0.6f);
    painter.setPen(color);
    painter.setFont(font());
    // drawText takes the baseline here, so the ascent puts the top of the text at the top of the
    // button.
    painter.drawText(QPointF(0, QFontMetricsF(font()).ascent()), text());
}
