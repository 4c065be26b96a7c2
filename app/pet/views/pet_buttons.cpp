// Drawing the pet's plain buttons.
#include "pet/views/pet_buttons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"

PetSymbolButton::PetSymbolButton(const QString& symbol, double points, double padding, PetTextColor color,
                                 QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), points_(points), padding_(padding), color_(std::move(color)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Called from a constructor, sizeHint() resolves to this class's own version, which needs
    // points_ and padding_ already set.
    setFixedSize(sizeHint());
}

QSize PetSymbolButton::sizeHint() const {
    // Rounded up so the symbol and its padding fit: 9.5 points with 4 of padding make 17.5, so an
    // edge of 18.
    const int edge = int(std::ceil(points_ + 2 * padding_));
    return {edge, edge};
}

void PetSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = color_(this);
    // Scales the alpha the colour already has, so a translucent colour dims in proportion while
    // pressed.
    if (isDown()) color.setAlphaF(color.alphaF() * 0.6f);
    IconRegistry::image(symbol_).paint(painter, QRectF(padding_, padding_, points_, points_), color);
}

PetLinkButton::PetLinkButton(const QString& title, const QFont& font, QWidget* parent) : QAbstractButton(parent) {
    // The title and font are kept by the base class; sizeHint() and paintEvent() both read them
    // back, so the measured text is the drawn one.
    setText(title);
    setFont(font);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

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
    // Drawing at a point sets the baseline there, so the ascent is what brings the top of the text
    // to the widget's top edge.
    painter.drawText(QPointF(0, QFontMetricsF(font()).ascent()), text());
}
