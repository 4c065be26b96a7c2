// Lists: markers, item rows aligned on their first baselines, and nested blocks.
#include "design/markdown_views/kiv_markdown_list.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_block_view.h"
#include "design/markdown_views/kiv_markdown_blocks.h"
#include "design/markdown_views/kiv_markdown_document_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Lays out each list item as a marker beside a column that holds the item's text and nested
// blocks. For each position setItems gets a marker look from the rules, then refills the row
// already there or adds one, and finally deletes surplus rows. A row rebuilds its marker and text
// only when one of them or the body size changes, and updates nested blocks separately. Baselines
// are lined up through top margins, so the marker widgets measure and paint inside their contents
// rectangle.
constexpr double kNumberSize = 10.5;
constexpr double kTaskBoxRadius = 3;
constexpr double kTaskBoxStroke = 1.2;
// The tick is drawn on a 24-point grid scaled into this square, with a bold stroke.
constexpr double kCheckmarkSide = 9.5;
constexpr double kCheckmarkStroke = 1.6;

// Maps grid points into the square by proportion. In a 9.5-point square the start (4.5, 12.5)
// lands about 1.78 points from the left and 4.95 from the top; the tick then runs down to its
// corner and up to the right.
QPainterPath checkmarkPath(const QRectF &square)
{
    const auto at = [&square](double x, double y) {
        return QPointF(square.left() + x / 24 * square.width(), square.top() + y / 24 * square.height());
    };
    QPainterPath path(at(4.5, 12.5));
    path.lineTo(at(9.5, 17.5));
    path.lineTo(at(19.5, 6.5));
    return path;
}

} // namespace

KivMarkdownMarkerText::KivMarkdownMarkerText(QString text, QFont font, int minimumWidth, QWidget *parent)
    : QWidget(parent), text_(std::move(text)), markerFont_(std::move(font)), minimumWidth_(minimumWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double KivMarkdownMarkerText::baseline() const
{
    return QFontMetricsF(markerFont_).ascent();
}

QSize KivMarkdownMarkerText::sizeHint() const
{
    const QFontMetricsF metrics(markerFont_);
    const int width = std::max(minimumWidth_, int(std::ceil(metrics.horizontalAdvance(text_))));
    return QSize(width, int(std::ceil(metrics.height()))).grownBy(contentsMargins());
}

void KivMarkdownMarkerText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(markerFont_);
    painter.setPen(KivPalette::muted.resolved(this));
    const QRectF area = contentsRect();
    const double advance = QFontMetricsF(markerFont_).horizontalAdvance(text_);
    // drawText takes a point on the baseline, hence the ascent added to the contents' top.
    painter.drawText(QPointF(area.right() + 1 - advance, area.top() + baseline()), text_);
}

KivMarkdownTaskBox::KivMarkdownTaskBox(bool ticked, QWidget *parent) : QWidget(parent), ticked_(ticked)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A box 13 points high that hangs 2 points below the line has its baseline at 11.
double KivMarkdownTaskBox::baseline()
{
    return KivMarkdownRules::kTaskBoxSide - KivMarkdownRules::kTaskBoxBelowBaseline;
}

QSize KivMarkdownTaskBox::sizeHint() const
{
    return QSize(KivMarkdownRules::kTaskBoxSide, KivMarkdownRules::kTaskBoxSide).grownBy(contentsMargins());
}

void KivMarkdownTaskBox::paintEvent(QPaintEvent *)
{
    const KivMarkdownRules::TaskBoxLook look = KivMarkdownRules::taskBoxLook(ticked_, kivAppearanceOf(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Anchored to the contents' top left corner, so the top margin set by the row moves the box
    // down.
    const QRectF square(contentsRect().topLeft(), QSizeF(KivMarkdownRules::kTaskBoxSide, KivMarkdownRules::kTaskBoxSide));
    // The stroke stays inside the square, so the box reads exactly 13 points wide.
    const double inset = kTaskBoxStroke / 2;
    const QPainterPath box = kivContinuousRoundedRect(square.adjusted(inset, inset, -inset, -inset), kTaskBoxRadius);
    painter.fillPath(box, look.fill);
    painter.strokePath(box, QPen(look.stroke, kTaskBoxStroke));
    if (look.checkmark) {
        // Centres the tick: in a 13-point box it leaves (13 - 9.5) / 2 = 1.75 points on each side.
        const QRectF mark(square.center() - QPointF(kCheckmarkSide / 2, kCheckmarkSide / 2),
                          QSizeF(kCheckmarkSide, kCheckmarkSide));
        QPen pen(KivPalette::ink.resolved(this), kCheckmarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(checkmarkPath(mark), pen);
    }
}

// The widget comes back without a parent, and the caller owns it until it is put in a layout.
// Numbers share a minimum width so that the texts of short and longer numbers start at the same
// place; a bullet takes just its own width.
QWidget *KivMarkdownList::marker(const KivMarkdownRules::ListMarker &look, double bodySize)
{
    using Kind = KivMarkdownRules::ListMarker::Kind;
    switch (look.kind) {
    case Kind::taskBox:
        return new KivMarkdownTaskBox(look.ticked);
    case Kind::number:
        return new KivMarkdownMarkerText(look.text, KivType::mono(kNumberSize, KivType::Weight::medium),
                                         KivMarkdownRules::kNumberMarkerMinimumWidth);
    case Kind::bullet:
        return new KivMarkdownMarkerText(look.text, KivType::body(bodySize, KivType::Weight::semibold), 0);
    }
    return new QWidget;
}

KivMarkdownListItemRow::KivMarkdownListItemRow(const KivMarkdownRules::ListMarker &marker,
                                               const KivMarkdownListItem &item, double bodySize, QWidget *parent)
    : QWidget(parent), markerLook_(marker), item_(item), bodySize_(bodySize), column_(new QWidget),
      columnLayout_(new QVBoxLayout(column_))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kMarkerSpacing);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(kContentSpacing);
    layout->addWidget(column_, 1);
    // Needs the row's layout and the column to exist already. It puts the marker in front of the
    // column and the text at the top of it, so nested blocks are added afterwards.
    rebuildMarkerAndText();
    if (!item_.children.isEmpty()) {
        children_ = new KivMarkdownBlocks(item_.children, bodySize_);
        columnLayout_->addWidget(children_);
    }
}

void KivMarkdownListItemRow::setItem(const KivMarkdownRules::ListMarker &marker, const KivMarkdownListItem &item,
                                     double bodySize)
{
    // Compared before the members are overwritten; afterwards everything would look unchanged.
    const bool sameFace = marker == markerLook_ && item.text == item_.text && bodySize == bodySize_;
    markerLook_ = marker;
    item_ = item;
    bodySize_ = bodySize;
    if (!sameFace) {
        rebuildMarkerAndText();
    }
    // Checked even when the marker and text are the same, since nested blocks can change on their
    // own. The pointer is cleared on deletion because children() reports nullptr for an item
    // without any.
    if (item_.children.isEmpty()) {
        delete children_;
        children_ = nullptr;
    } else if (children_) {
        children_->setBlocks(item_.children, bodySize_);
    } else {
        children_ = new KivMarkdownBlocks(item_.children, bodySize_);
        columnLayout_->addWidget(children_);
    }
}

// Replaces both widgets and leaves the nested blocks alone. Deleting the old marker also removes
// it from the layout, so the new one can go in at position 0.
void KivMarkdownListItemRow::rebuildMarkerAndText()
{
    delete marker_;
    marker_ = KivMarkdownList::marker(markerLook_, bodySize_);
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, marker_, 0, Qt::AlignTop);

    KivMarkdownText::Style style;
    style.font = KivType::body(bodySize_);
    style.lineSpacing = KivMarkdownBlockView::kLineSpacing;
    KivMarkdownText *text = kivMarkdownDocumentText(item_.text, style);
    if (text_) {
        // replaceWidget keeps the text's place above the nested blocks and hands back the old
        // layout item. Deleting that item doesn't delete its widget, so the old text is deleted
        // separately.
        delete columnLayout_->replaceWidget(text_, text);
        delete text_;
    } else {
        columnLayout_->insertWidget(0, text);
    }
    text_ = text;
    // Comes last because it measures the new marker and the new text together.
    alignBaselines();
}

// The marker's and the first text line's baselines are turned into two top margins, rounded to
// whole points because margins are integers: 2.6 becomes 3. The content margin is set on the
// column, so text and nested blocks move down together.
void KivMarkdownListItemRow::alignBaselines()
{
    const auto *markerText = qobject_cast<KivMarkdownMarkerText *>(marker_);
    const double markerBaseline = markerText ? markerText->baseline() : KivMarkdownTaskBox::baseline();
    const KivMarkdownRules::BaselineTops tops = KivMarkdownRules::baselineTops(markerBaseline, text_->firstBaseline());
    marker_->setContentsMargins(0, int(std::lround(tops.marker)), 0, 0);
    column_->setContentsMargins(0, int(std::lround(tops.content)), 0, 0);
}

KivMarkdownList::KivMarkdownList(bool ordered, QList<KivMarkdownListItem> items, double bodySize, QWidget *parent)
    : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(kLeadingPadding, 0, 0, 0);
    layout_->setSpacing(kItemSpacing);
    setItems(ordered, std::move(items), bodySize);
}

// Marker looks are worked out again for every position, so an item inserted at the front of a
// numbered list renumbers those after it. Each row then takes over the content that now falls on
// its position.
void KivMarkdownList::setItems(bool ordered, QList<KivMarkdownListItem> items, double bodySize)
{
    for (qsizetype index = 0; index < items.size(); ++index) {
        const KivMarkdownRules::ListMarker look = KivMarkdownRules::listMarker(ordered, index, items[index].checked);
        if (index < rows_.size()) {
            rows_[index]->setItem(look, items[index], bodySize);
        } else {
            auto *row = new KivMarkdownListItemRow(look, items[index], bodySize, this);
            layout_->addWidget(row);
            rows_.append(row);
        }
    }
    while (rows_.size() > items.size()) {
        // Taken off the list before it is deleted, so rows_ never holds a dead pointer; the layout
        // drops a deleted row by itself.
        delete rows_.takeLast();
    }
}
