// Return pressing a focused button, and the focus ring.
#include "design/buttons/kiv_abstract_button.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// Masks off the keypad flag before comparing, so keypad Enter passes while Shift+Return or
// Ctrl+Return does not.
bool kivIsPressKey(const QKeyEvent &event)
{
    const bool returnKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return returnKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void KivAbstractButton::keyPressEvent(QKeyEvent *event)
{
    // A disabled button, or another key such as Space, goes on to Qt's own handling. Nothing
    // touches the button after click(), since a slot it runs may delete it.
    if (kivIsPressKey(*event) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QColor kivFocusRingColour(const QWidget *widget)
{
    return KivPalette::gold.resolved(widget, 0.85);
}

void kivPaintFocusRing(QPainter &painter, const QPainterPath &ring, const QWidget *widget, QColor colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour.isValid() ? colour : kivFocusRingColour(widget), kivFocusRingWidth));
    painter.drawPath(ring);
    painter.restore();
}

void kivPaintFocusRing(QPainter &painter, const QRectF &outline, double cornerRadius, const QWidget *widget,
                       QColor colour)
{
    // The pen straddles its path, so the path moves in by half the width: with width 2, a radius
    // of 7 becomes 6 and the stroke's outer edge meets the outline.
    const double inset = kivFocusRingWidth / 2;
    const QRectF ring = outline.adjusted(inset, inset, -inset, -inset);
    kivPaintFocusRing(painter, kivContinuousRoundedRect(ring, std::max(0.0, cornerRadius - inset)), widget, colour);
}
