// Drawing the appearance-following symbols.
#include "design/kiv_symbol_view.h"

#include <QPainter>

#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"

// Two widgets that paint a registry image filling their square, one passive and one a button. The
// image is fetched once at construction, but its colour is worked out at each paint; without a
// colour function the view uses the secondary text colour.
KivSymbolView::KivSymbolView(const QString &name, int side, QWidget *parent, KivSymbolColor color)
    : QWidget(parent), image_(IconRegistry::image(name)), color_(color ? std::move(color) : kivSecondaryTextColor)
{
    setFixedSize(side, side);
    // Presses on the glyph go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KivSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image_.paint(painter, QRectF(rect()), color_(this));
}

KivSymbolToolButton::KivSymbolToolButton(const QString &name, int side, QWidget *parent)
    : QToolButton(parent), image_(IconRegistry::image(name)), side_(side)
{
    // Auto-raise has QToolButton repaint as the pointer enters or leaves, which the hover colour
    // in paintEvent needs.
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it was, and Tab skips the button.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(side, side);
}

void KivSymbolToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool strong = isDown() || underMouse();
    image_.paint(painter, QRectF(rect()), strong ? kivPrimaryTextColor(this) : kivSecondaryTextColor(this));
}
