// Table grids: cells as text views in a grid layout, shading and rules painted underneath.
#include "design/markdown_views/kiv_markdown_table.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_document_text.h"
#include "design/markdown_views/kiv_markdown_side_scroller.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shows a table as one text view per cell, with shading, rules and outline painted by the grid
// widget behind those views. KivMarkdownTable turns the header and rows into a matrix of flagged
// cells, builds the grid from it and wraps the grid in a side scroller. The column count is read
// from the first row and used to index every other row, so all rows must have the same length.
constexpr double kCellSizeBelowBody = 0.5;
constexpr double kCellRuleWidth = 0.5;
constexpr double kCellRuleOpacity = 0.7;

} // namespace

// Wrapping is off so that a cell reports its text's full width and the column grows to fit it.
// Centring matters when another cell makes the row taller. A body size of 14 gives cells of 13.5.
KivMarkdownText *KivMarkdownTableGrid::cellView(const QString &text, bool header, bool key, double bodySize)
{
    KivMarkdownText::Style style;
    style.font = KivType::body(bodySize - kCellSizeBelowBody, header ? KivType::Weight::semibold : KivType::Weight::regular);
    style.tone = key ? KivMarkdownText::Tone::secondary : KivMarkdownText::Tone::inherited;
    style.wraps = false;
    style.centredVertically = true;
    KivMarkdownText *view = kivMarkdownDocumentText(text, style);
    view->setContentsMargins(kCellPaddingX, kCellPaddingY, kCellPaddingX, kCellPaddingY);
    return view;
}

KivMarkdownTableGrid::KivMarkdownTableGrid(const QList<QList<KivMarkdownRules::TableCell>> &cells, double bodySize,
                                           QWidget *parent)
    : QWidget(parent), cells_(cells), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const KivMarkdownRules::TableCell &cell = cells_[row][column];
            grid_->addWidget(cellView(cell.text, cell.header, cell.key, bodySize), row, column);
        }
    }
    // The grid keeps its natural size; the strip around it scrolls when it is wider than the page.
    grid_->setSizeConstraint(QLayout::SetFixedSize);
}

KivMarkdownText *KivMarkdownTableGrid::cellText(int row, int column) const
{
    QLayoutItem *item = grid_->itemAtPosition(row, column);
    return item ? static_cast<KivMarkdownText *>(item->widget()) : nullptr;
}

void KivMarkdownTableGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shade = KivPalette::raised.resolved(this);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const KivMarkdownRules::TableCell &cell = cells_[row][column];
            // The cell's padding is the view's own contents margin, so its geometry includes it.
            // With no grid spacing, neighbouring shaded cells join without a gap.
            if (cell.header || cell.key) {
                painter.fillRect(cellText(row, column)->geometry(), shade);
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(KivPalette::line.resolved(this, kCellRuleOpacity), kCellRuleWidth));
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // As a QRectF, a cell at x 0 with width 100 has its right edge at 100, exactly where
            // the next cell begins, so neighbours draw their shared rule on the same line.
            painter.drawRect(QRectF(cellText(row, column)->geometry()));
        }
    }
    // The outline's stroke is kept inside the grid so the strip around it does not cut it in half.
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kOutlineRadius));
}

// header_ and rows_ are declared before grid_, so both are already filled when tableGrid() reads
// them. Declaring grid_ earlier would build it from members not yet constructed.
KivMarkdownTable::KivMarkdownTable(QStringList header, QList<QStringList> rows, double bodySize, QWidget *parent)
    : QWidget(parent), header_(std::move(header)), rows_(std::move(rows)),
      grid_(new KivMarkdownTableGrid(KivMarkdownRules::tableGrid(header_, rows_), bodySize))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KivMarkdownSideScroller(grid_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
