// Drawing and hit-testing of styled buttons.
#include "design/buttons/kiv_button.h"

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double symbolGap = 5;
constexpr double bareFocusRadius = 4;
}

KivButton::KivButton(const QString &text, KivButtonStyle style, QWidget *parent)
    : KivAbstractButton(parent), style_(std::move(style))
{
    setText(text);
    setFont(kivButtonLabelFont(style_));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click takes no keyboard focus (Tab still reaches the button): the focus stays in the field
    // being typed in (a search's Clear, a find bar's steps), and a button that a click turns off
    // while its command runs holds no focus that would pass to the next control and scroll a
    // list to it.
    setFocusPolicy(Qt::TabFocus);
}

void KivButton::setSymbol(const QString &name)
{
    symbol_ = name;
    symbolImage_ = IconRegistry::image(name);
    updateGeometry();
    update();
}

void KivButton::setButtonStyle(KivButtonStyle style)
{
    style_ = std::move(style);
    setFont(kivButtonLabelFont(style_));
    updateGeometry();
    update();
}

KivButtonState KivButton::state() const
{
    return {hovered_, isDown(), isEnabled()};
}

KivButtonLook KivButton::currentLook() const
{
    return kivButtonLook(style_, state(), {kivAppearanceOf(this), kivPrimaryTextColor(this), kivSecondaryTextColor(this)});
}

double KivButton::symbolSize() const
{
    // Symbols stand as tall as the label's capitals and a little more, as a symbol font would.
    return QFontInfo(font()).pixelSize() * 1.15;
}

QSize KivButton::sizeHint() const
{
    if (const auto *icon = std::get_if<KivIconButtonStyle>(&style_)) {
        const int side = int(std::ceil(icon->size));
        return {side, side};
    }
    const QFontMetricsF metrics(font());
    double contentWidth = metrics.horizontalAdvance(text());
    double contentHeight = metrics.height();
    if (!symbol_.isEmpty()) {
        contentWidth += symbolSize() + (text().isEmpty() ? 0 : symbolGap);
        contentHeight = std::max(contentHeight, symbolSize());
    }
    const QMarginsF padding = currentLook().padding;
    return {int(std::ceil(contentWidth + padding.left() + padding.right())),
            int(std::ceil(contentHeight + padding.top() + padding.bottom()))};
}

QSize KivButton::minimumSizeHint() const
{
    return sizeHint();
}

QPainterPath KivButton::outline(double inset) const
{
    const KivButtonLook look = currentLook();
    const QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    switch (look.shape) {
    case KivButtonShape::circle: {
        const double diameter = std::min(bounds.width(), bounds.height());
        QRectF circle(0, 0, diameter, diameter);
        circle.moveCenter(bounds.center());
        path.addEllipse(circle);
        break;
    }
    case KivButtonShape::roundedRect:
        path = kivContinuousRoundedRect(bounds, std::max(0.0, look.cornerRadius - inset + 0.5));
        break;
    case KivButtonShape::bare:
        // A bare button's focus ring rounds its corners as the bordered ones do.
        if (inset > 0.5) path = kivContinuousRoundedRect(bounds, bareFocusRadius);
        else path.addRect(QRectF(rect()));
        break;
    }
    return path;
}

bool KivButton::hitButton(const QPoint &position) const
{
    return outline().contains(QPointF(position));
}

void KivButton::paintEvent(QPaintEvent *)
{
    const KivButtonLook look = currentLook();
    QPainter painter(this);
    if (look.opacity >= 1) {
        paintButton(painter, look);
        return;
    }
    // The disabled look fades the button as one picture, so its border does not show through
    // its fill.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setFont(font());
        paintButton(layerPainter, look);
    }
    painter.setOpacity(look.opacity);
    painter.drawImage(QPointF(), layer);
}

void KivButton::paintButton(QPainter &painter, const KivButtonLook &look) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    if (look.fill.alpha() > 0) {
        painter.fillPath(shape, look.fill);
    }
    if (look.border.alpha() > 0) {
        painter.strokePath(shape, QPen(look.border, 1));
    }
    if (hasFocus()) {
        kivPaintFocusRing(painter, outline(kivFocusRingWidth / 2), this, look.focusRing);
    }

    const QRectF content = QRectF(rect()).marginsRemoved(look.padding);
    const QFontMetricsF metrics(font());
    const double textWidth = metrics.horizontalAdvance(text());
    const double symbolSide = symbol_.isEmpty() ? 0 : symbolSize();
    const double gap = (symbol_.isEmpty() || text().isEmpty()) ? 0 : symbolGap;
    double x = content.center().x() - (symbolSide + gap + textWidth) / 2;
    if (!symbol_.isEmpty()) {
        symbolImage_.paint(painter, QRectF(x, content.center().y() - symbolSide / 2, symbolSide, symbolSide), look.label);
        x += symbolSide + gap;
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(look.label);
        painter.drawText(QRectF(x, content.top(), textWidth + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
}

void KivButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KivButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KivButton::hideEvent(QHideEvent *event)
{
    // Hover belongs to one showing of the button.
    hovered_ = false;
    QAbstractButton::hideEvent(event);
}

void KivButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}
