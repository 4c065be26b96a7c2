// Drawing the appearance-following symbols.
#include "design/drawings/kiv_symbol_view.h"

#include <QPainter>

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"

// Fetches each symbol's image once, at construction, and picks its colour again at every paint.
// The view calls a stored colour function with itself as the widget; this helper makes such a
// function from a palette colour, holding its own copy. The tool button chooses between two text
// colours by its pressed and pointer state instead.
KivSymbolColor kivSymbolTint(const KivColor &color)
{
    return [color](const QWidget *widget) { return color.resolved(widget); };
}

// An empty colour function falls back to the secondary text colour, so paintEvent can call color_
// unchecked.
KivSymbolView::KivSymbolView(const QString &name, int side, QWidget *parent, KivSymbolColor color)
    : QWidget(parent), image_(IconRegistry::image(name)), color_(color ? std::move(color) : kivSecondaryTextColor),
      side_(side)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KivSymbolView::centreInFrame(int frame)
{
    // Only the widget grows; side_ keeps the symbol's own size.
    setFixedSize(frame, frame);
}

void KivSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on whole points, an odd point to spare going before the symbol, as a label aligns
    // its picture.
    const QRectF box((width() - side_ + 1) / 2, (height() - side_ + 1) / 2, side_, side_);
    // With a frame of 25 and a symbol of 16, the whole-number division starts the box at 5 and
    // leaves 4 after it.
    image_.paint(painter, box, color_(this));
}

KivSymbolToolButton::KivSymbolToolButton(const QString &name, int side, QWidget *parent)
    : QToolButton(parent), image_(IconRegistry::image(name)), side_(side)
{
    // With auto-raise on, QToolButton repaints as the pointer enters or leaves, which the
    // underMouse() test in paintEvent needs.
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(side, side);
}

void KivSymbolToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool strong = isDown() || underMouse();
    // The base class's painting is not called, so no button frame or text appears.
    image_.paint(painter, QRectF(rect()), strong ? kivPrimaryTextColor(this) : kivSecondaryTextColor(this));
}
