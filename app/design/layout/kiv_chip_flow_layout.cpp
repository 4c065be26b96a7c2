// Chip flow geometry and its Qt layout.
#include "design/layout/kiv_chip_flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

// Sets chips in rows that wrap at the width. The static `sizeThatFits` and `placements` walk the
// chips by the same wrapping rule, one adding up the total size and the other noting corners, so a
// change to the rule must go into both. Qt's size queries use the first and `setGeometry` the
// second, both fed with the size hints of the items that are not empty and with `spacing_`. Adding
// or taking an item or changing the spacing invalidates the layout, so that Qt asks again.
ChipFlowLayout::ChipFlowLayout(QWidget *parent, double spacing) : QLayout(parent), spacing_(spacing)
{
    // Without this the style would supply margins and the first chip would not start at the
    // widget's edge.
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout()
{
    // The layout owns its items, and QLayout's destructor does not delete them.
    qDeleteAll(items_);
}

// With width 100, spacing 7 and chips 40, 50 and 30 wide, all 20 high, the second ends at 97 and
// stays; the third would end at 134 and wraps to y = 27, which gives 100 x 47.
QSizeF ChipFlowLayout::sizeThatFits(std::optional<double> width, const QList<QSizeF> &chipSizes,
                                    double spacing)
{
    const double available = width.value_or(std::numeric_limits<double>::infinity());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    double widest = 0;
    for (const QSizeF &chip : chipSizes) {
        // `x > 0` keeps a chip wider than the line from leaving an empty line above it.
        if (x > 0 && available < x + chip.width()) {
            x = 0;
            y = y + (lineHeight + spacing);
            lineHeight = 0;
        }
        x = x + (chip.width() + spacing);
        lineHeight = std::max(lineHeight, chip.height());
        // `x` already includes the gap after the chip, which is no part of the line's width.
        widest = std::max(widest, x - spacing);
    }
    return {width ? available : widest, y + lineHeight};
}

// Only the left, top and right of `bounds` count; chips may run below its bottom.
QList<QPointF> ChipFlowLayout::placements(const QRectF &bounds, const QList<QSizeF> &chipSizes, double spacing)
{
    QList<QPointF> corners;
    corners.reserve(chipSizes.size());
    double x = bounds.left();
    double y = bounds.top();
    double lineHeight = 0;
    for (const QSizeF &chip : chipSizes) {
        if (x > bounds.left() && bounds.right() < x + chip.width()) {
            x = bounds.left();
            y = y + (lineHeight + spacing);
            lineHeight = 0;
        }
        corners.append({x, y});
        x = x + (chip.width() + spacing);
        lineHeight = std::max(lineHeight, chip.height());
    }
    return corners;
}

void ChipFlowLayout::setChipSpacing(double spacing)
{
    spacing_ = spacing;
    invalidate();
}

// QLayout's spacing is whole pixels, so 6.5 reads as 7 here while the geometry goes on using 6.5.
int ChipFlowLayout::spacing() const
{
    return int(std::lround(spacing_));
}

void ChipFlowLayout::setSpacing(int spacing)
{
    setChipSpacing(spacing);
}

void ChipFlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

int ChipFlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem *ChipFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

// Ownership passes to the caller and later items move down one index; null past the end stops Qt's
// loops over the items.
QLayoutItem *ChipFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations ChipFlowLayout::expandingDirections() const
{
    return {};
}

bool ChipFlowLayout::hasHeightForWidth() const
{
    return true;
}

int ChipFlowLayout::heightForWidth(int width) const
{
    // A vertical box asks its items with its own width, even an item whose widget is narrower
    // because of a maximum width; the chips then wrap at the widget's real width.
    if (const QWidget *widget = parentWidget()) {
        width = std::min(width, widget->maximumWidth());
    }
    const QMargins margins = contentsMargins();
    // Margins wider than the whole width leave zero, not a negative width; each chip then stands
    // on its own line.
    const double inner = std::max(0, width - margins.left() - margins.right());
    const QSizeF wanted = sizeThatFits(inner, idealSizes(visibleItems()), spacing_);
    // Rounded up so that a fractional spacing does not cut the last line: 46.5 becomes 47.
    return int(std::ceil(wanted.height())) + margins.top() + margins.bottom();
}

QSize ChipFlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF wanted = sizeThatFits(std::nullopt, idealSizes(visibleItems()), spacing_);
    return QSize(int(std::ceil(wanted.width())), int(std::ceil(wanted.height())))
        .grownBy(margins);
}

QSize ChipFlowLayout::minimumSize() const
{
    // Chips never shrink, so the narrowest useful container holds the widest chip.
    QSize widest;
    for (const QSizeF &chip : idealSizes(visibleItems())) {
        widest = widest.expandedTo(chip.toSize());
    }
    return widest.grownBy(contentsMargins());
}

void ChipFlowLayout::setGeometry(const QRect &rect)
{
    // Must come first: it stores the rectangle from which `contentsRect()` is worked out below.
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> items = visibleItems();
    const QList<QSizeF> sizes = idealSizes(items);
    const QRect inner = contentsRect();
    const QList<QPointF> corners = placements(QRectF(inner), sizes, spacing_);
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QRect placed(corners.at(index).toPoint(), sizes.at(index).toSize());
        // The flow runs from the leading edge, which is the right one in a right-to-left layout.
        items.at(index)->setGeometry(QStyle::visualRect(direction, inner, placed));
    }
}

QList<QLayoutItem *> ChipFlowLayout::visibleItems() const
{
    QList<QLayoutItem *> visible;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(visible),
                 [](QLayoutItem *item) { return !item->isEmpty(); });
    return visible;
}

QList<QSizeF> ChipFlowLayout::idealSizes(const QList<QLayoutItem *> &items)
{
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem *item : items) {
        sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}
