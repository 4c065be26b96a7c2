// Painting the turn ribbon and following the pointer over the ribbon.
#include "activity/speakers/turn_ribbon.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "design/look/kiv_type.h"

namespace {

constexpr double ribbonGap = 5;
constexpr double ribbonReadoutHeight = 15;
// The legend column count comes from this minimum and the gap below. legendCells and
// heightForWidth both go through ribbonLegendColumns, so hit areas, painting and reserved height
// stay in step.
constexpr double ribbonLegendColumnMin = 108;
constexpr double ribbonLegendColumnGap = 8;
constexpr double ribbonLegendRowGap = 3;
constexpr double ribbonLegendRowHeight = 14;
constexpr double ribbonSwatch = 9;

// Scales the alpha the secondary colour already has instead of replacing it, so a secondary text
// of alpha 0.6 comes out at 0.3.
QColor ribbonTertiary(const QWidget* widget) {
    QColor color = kivSecondaryTextColor(widget);
    color.setAlphaF(color.alphaF() * 0.5);
    return color;
}

// Adaptive columns: as many of at least the minimum width as fit, sharing the width evenly.
int ribbonLegendColumns(double width) {
    // One gap is added to the width because n columns have n - 1 gaps between them. At 480 this is
    // 488 / 116, cut to 4 columns. The floor of 1 covers narrow widths and keeps the divisions by
    // this count valid.
    return std::max(1, static_cast<int>((width + ribbonLegendColumnGap) / (ribbonLegendColumnMin + ribbonLegendColumnGap)));
}

}  // namespace

TurnRibbon::TurnRibbon(SpeakerReview review, HoveredSpanBinding hovered, QWidget* parent)
    : QWidget(parent), review_(std::move(review)), hovered_(std::move(hovered)) {
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // never reach mouseMoveEvent.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Rebuilds the slices at the current width to turn the id back into a run. An id with no slice
// still becomes hoveredColumn_ but leaves the caller's run as it was. The binding's set must be
// callable: unlike get in paintEvent, it is called unchecked.
void TurnRibbon::pointerEnteredColumn(int id) {
    const QList<turn_ribbon::Column> slices = turn_ribbon::columns(review_, width());
    hoveredColumn_ = id;
    for (const turn_ribbon::Column& column : slices)
        if (column.id == id) hovered_.set(turn_ribbon::spanForColumn(review_, column));
    update();
}

void TurnRibbon::pointerLeftColumn(int id) {
    // The next slice's enter may arrive before this leave; it must not be undone.
    if (hoveredColumn_ != id) return;
    hoveredColumn_.reset();
    hovered_.set(std::nullopt);
    update();
}

// Leaves hoveredColumn_ alone. By the time moveTo calls this, the slice has been left, so the bar
// keeps full opacity while the readout shows the speaker's first run.
void TurnRibbon::pointerEnteredLegend(const QString& speaker) {
    hovered_.set(turn_ribbon::firstSpanOf(review_, speaker));
    update();
}

// Clears the run unconditionally, with no check like the one in pointerLeftColumn, so it has to
// run before the next place is entered.
void TurnRibbon::pointerLeftLegend() {
    hovered_.set(std::nullopt);
    update();
}

double TurnRibbon::legendTop() const {
    return turn_ribbon::barHeight + ribbonGap + ribbonReadoutHeight + ribbonGap;
}

// Fills the cells row by row. At 480 there are 4 columns of (480 - 24) / 4 = 114, so index 5 lands
// in column 1 of row 1, at x 122 and y 76. Hit testing and painting share this geometry.
QList<TurnRibbon::LegendCell> TurnRibbon::legendCells(const QStringList& order, double width) const {
    QList<LegendCell> cells;
    const int perRow = ribbonLegendColumns(width);
    const double cellWidth = (width - ribbonLegendColumnGap * (perRow - 1)) / perRow;
    for (qsizetype index = 0; index < order.size(); ++index) {
        const double x = (index % perRow) * (cellWidth + ribbonLegendColumnGap);
        const double y = legendTop() + (index / perRow) * (ribbonLegendRowHeight + ribbonLegendRowGap);
        cells.append(LegendCell{order.at(index), QRectF(x, y, cellWidth, ribbonLegendRowHeight)});
    }
    return cells;
}

// Must add up to the same layout as legendTop and legendCells. Five speakers at 480 need two rows:
// 54 for bar and readout, 5 for the gap, 28 for the rows and 3 between them, 90 in total. With no
// speaker, the legend and its gap are dropped.
int TurnRibbon::heightForWidth(int width) const {
    const qsizetype speakers = turn_ribbon::speakerOrder(review_).size();
    double height = turn_ribbon::barHeight + ribbonGap + ribbonReadoutHeight;
    if (speakers > 0) {
        // Division rounded up, so a partly filled last row still gets its height.
        const qsizetype rows = (speakers + ribbonLegendColumns(width) - 1) / ribbonLegendColumns(width);
        height += ribbonGap + rows * ribbonLegendRowHeight + (rows - 1) * ribbonLegendRowGap;
    }
    return static_cast<int>(std::ceil(height));
}

QSize TurnRibbon::sizeHint() const {
    return QSize(480, heightForWidth(480));
}

// The bar is tested first and returns at once, even when it has no slices. Points in the readout
// or in the gaps between legend cells give an empty place.
TurnRibbon::PointerPlace TurnRibbon::placeAt(QPointF point) const {
    PointerPlace place;
    if (point.y() >= 0 && point.y() < turn_ribbon::barHeight && point.x() >= 0 && point.x() < width()) {
        const QList<turn_ribbon::Column> slices = turn_ribbon::columns(review_, width());
        // Maps x in proportion to the slice count: at width 480 there are 192 slices, and x 240
        // gives index 96. The cap at the last index guards against the product rounding up to the
        // count.
        if (!slices.isEmpty())
            place.column = slices.at(std::min<qsizetype>(slices.size() - 1,
                                                         static_cast<qsizetype>(point.x() / width() * slices.size())))
                               .id;
        return place;
    }
    for (const LegendCell& cell : legendCells(turn_ribbon::speakerOrder(review_), width()))
        if (cell.bounds.contains(point)) place.legendSpeaker = cell.speaker;
    return place;
}

// Leaves the old place before entering the new one, since leaving clears the run that entering
// sets. The early return keeps moves within one slice or cell from writing to the binding and
// repainting again.
void TurnRibbon::moveTo(const PointerPlace& place) {
    if (place == pointer_) return;
    if (pointer_.column) pointerLeftColumn(*pointer_.column);
    if (pointer_.legendSpeaker) pointerLeftLegend();
    pointer_ = place;
    if (place.column) pointerEnteredColumn(*place.column);
    if (place.legendSpeaker) pointerEnteredLegend(*place.legendSpeaker);
}

void TurnRibbon::mouseMoveEvent(QMouseEvent* event) {
    moveTo(placeAt(event->position()));
}

// An empty place differs from a slice or a legend cell, so moveTo runs the leave step for
// whichever was hovered.
void TurnRibbon::leaveEvent(QEvent*) {
    moveTo(PointerPlace{});
}

void TurnRibbon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivAppearance appearance = kivAppearanceOf(this);
    const QStringList order = turn_ribbon::speakerOrder(review_);
    const double barWidth = width();

    const QList<turn_ribbon::Column> slices = turn_ribbon::columns(review_, barWidth);
    // Confines the clip, the opacity and the switched-off antialiasing to the bar; the restore
    // below gives the text and legend their settings back.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, barWidth, turn_ribbon::barHeight), 3, 3);
    painter.setClipPath(clip);
    // The floor of 1 avoids dividing by zero when the review has no runs and therefore no slices.
    const double sliceWidth = barWidth / std::max<qsizetype>(slices.size(), 1);
    // Edges on whole pixels, shared by neighbours: translucent tints must neither overlap nor
    // leave a gap, or the bar shows stripes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const turn_ribbon::Column& column : slices) {
        // At 2.5 per slice the edges fall on 0, 3, 5, 8 and 10, so widths alternate between 3 and
        // 2.
        const double left = std::round(column.id * sliceWidth);
        const double right = std::round((column.id + 1) * sliceWidth);
        // Dimming follows the ribbon's own hovered slice, not the caller's run, so a run set from
        // elsewhere changes the readout but not the bar.
        painter.setOpacity(!hoveredColumn_ || *hoveredColumn_ == column.id ? 1.0 : 0.4);
        painter.fillRect(QRectF(left, 0, right - left, turn_ribbon::barHeight),
                         turn_ribbon::color(turn_ribbon::tint(column.speaker, order, review_), appearance));
    }
    painter.restore();

    const double readoutBaseline = turn_ribbon::barHeight + ribbonGap + 11;
    // A missing getter counts as no hovered run and shows the hint.
    if (const std::optional<SpeakerTimelineSpan> span = hovered_.get ? hovered_.get() : std::nullopt) {
        double x = 0;
        // Draws at x and then moves x past the text plus 6, so the order of the calls below is the
        // order on screen.
        const auto drawPart = [&](const QString& text, const QFont& font, const QColor& color) {
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QPointF(x, readoutBaseline), text);
            x += QFontMetricsF(font).horizontalAdvance(text) + 6;
        };
        drawPart(span->stamp(), KivType::mono(9.5), ribbonTertiary(this));
        drawPart(review_.displayName(span->speaker), KivType::body(11, KivType::Weight::medium),
                 kivPrimaryTextColor(this));
        drawPart(turn_ribbon::readoutLength(*span), KivType::mono(9.5), ribbonTertiary(this));
    } else {
        painter.setFont(KivType::body(10));
        painter.setPen(ribbonTertiary(this));
        painter.drawText(QPointF(0, readoutBaseline), turn_ribbon::hoverHint);
    }

    const QFont legendFont = KivType::body(10);
    const QFontMetricsF legendMetrics(legendFont);
    painter.setFont(legendFont);
    for (const LegendCell& cell : legendCells(order, barWidth)) {
        const QRectF swatch(cell.bounds.left(), cell.bounds.center().y() - ribbonSwatch / 2, ribbonSwatch, ribbonSwatch);
        // Reset for each cell, because drawing the previous name left a text pen that would
        // outline the swatch.
        painter.setPen(Qt::NoPen);
        painter.setBrush(turn_ribbon::color(turn_ribbon::tint(cell.speaker, order, review_), appearance));
        painter.drawRoundedRect(swatch, 2, 2);
        // The name gets what the swatch and a gap of 5 leave over: 100 of a 114 wide cell. Longer
        // names are elided to that width.
        const QRectF nameBox(swatch.right() + 5, cell.bounds.top(), cell.bounds.right() - swatch.right() - 5,
                             cell.bounds.height());
        painter.setPen(review_.assertsName(cell.speaker) ? kivSecondaryTextColor(this) : ribbonTertiary(this));
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         legendMetrics.elidedText(review_.displayName(cell.speaker), Qt::ElideRight, nameBox.width()));
    }
}
