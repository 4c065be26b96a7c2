// The chip rows and their chips.
#include "activity/memories/learning/flow_chips.h"

#include <QPainter>
#include <QPainterPath>

#include "activity/memories/learning/learning_widgets.h"
#include "design/look/kiv_palette.h"
#include "models/sessions/session_chat.h"

namespace {

// The padding counts on both sides of the label: a text 50 wide and 14 high gives a chip of 66 by
// 22.
constexpr int flowChipPadX = 8;
constexpr int flowChipPadY = 4;

QFont flowChipFont() { return learningFont(10.5, QFont::Medium); }

}  // namespace

// Rows are planned from this rough width instead of font metrics, so the breaks do not shift with
// the installed face. A label counted as 10 characters gives 86.
double flowChipEstimate(const QString& label) { return 6.4 * double(user_perceived_text::count(label)) + 22; }

// Fills rows greedily in the given order. Two labels estimated at 86 share a row while 86 plus the
// spacing plus 86 is within flowChipRowWidth. A chip too wide for any row still gets placed, since
// a new row starts only after a non-empty one. No items gives one empty row, which the layout code
// skips.
QList<QList<FlowChipItem>> flowChipRows(const QList<FlowChipItem>& items) {
    QList<QList<FlowChipItem>> rows{{}};
    double running = 0;
    for (const FlowChipItem& item : items) {
        const double estimate = flowChipEstimate(item.label);
        if (running + estimate > flowChipRowWidth && !rows.last().isEmpty()) {
            rows.append(QList<FlowChipItem>());
            running = 0;
        }
        rows.last().append(item);
        running += estimate + flowChipSpacing;
    }
    return rows;
}

QString flowChipHelp(const FlowChipItem& item) {
    return item.detail.isEmpty() ? item.label : item.label + QStringLiteral(" \u00B7 ") + item.detail;
}

FlowChip::FlowChip(const FlowChipItem& item, QWidget* parent) : KivAbstractButton(parent) {
    setText(item.label);
    setToolTip(flowChipHelp(item));
    setFont(flowChipFont());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(item.label);
}

QSize FlowChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * flowChipPadX, metrics.height() + 2 * flowChipPadY};
}

void FlowChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is neither blurred
    // nor cut. A chip 22 high leaves a shape of 21 and a radius of 10.5, giving fully round ends.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    QColor fill = kivPrimaryTextColor(this);
    fill.setAlphaF(isDown() ? 0.12f : 0.06f);
    painter.setBrush(fill);
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawRoundedRect(shape, radius, radius);
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), height() / 2.0, this);
    painter.setPen(kivPrimaryTextColor(this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

FlowChips::FlowChips(const QList<FlowChipItem>& items, std::function<void(const QString&)> action, QWidget* parent)
    : QWidget(parent) {
    const QList<QList<FlowChipItem>> rows = flowChipRows(items);
    rows_ = rows.size();
    for (const QList<FlowChipItem>& row : rows) {
        // The reference stays valid through the inner loop because rowChips_ grows only at the
        // start of each pass.
        QList<FlowChip*>& placed = rowChips_.emplace_back();
        for (const FlowChipItem& item : row) {
            auto* chip = new FlowChip(item, this);
            const QString label = item.label;
            // The action and label are copied into the handler, so neither depends on the caller's
            // data afterwards; an empty action makes the click do nothing.
            connect(chip, &QAbstractButton::clicked, this, [action, label] {
                if (action) action(label);
            });
            placed.append(chip);
            chips_.append(chip);
        }
    }
    place();
}

// Each chip adds one spacing and the row's last is taken off, so widths 40 and 60 give 100 plus
// one spacing. The widest row sets the width, and a gap is added only between rows.
QSize FlowChips::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QList<FlowChip*>& row : rowChips_) {
        if (row.isEmpty()) continue;
        int rowWidth = 0;
        int rowHeight = 0;
        for (FlowChip* chip : row) {
            rowWidth += chip->sizeHint().width() + int(flowChipSpacing);
            rowHeight = std::max(rowHeight, chip->sizeHint().height());
        }
        width = std::max(width, rowWidth - int(flowChipSpacing));
        height += rowHeight + (height > 0 ? int(flowChipSpacing) : 0);
    }
    return {width, height};
}

// The rows keep their own breaks: a narrow view lets them run past its edge.
QSize FlowChips::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FlowChips::resizeEvent(QResizeEvent*) { place(); }

// Works from the chips' size hints and ignores the view's own width, so it must keep the same
// spacing as sizeHint. A chip 20 high in a row 24 high moves down by 2 to sit centred.
void FlowChips::place() {
    int y = 0;
    for (const QList<FlowChip*>& row : rowChips_) {
        if (row.isEmpty()) continue;
        int rowHeight = 0;
        for (FlowChip* chip : row) rowHeight = std::max(rowHeight, chip->sizeHint().height());
        int x = 0;
        for (FlowChip* chip : row) {
            const QSize size = chip->sizeHint();
            chip->setGeometry(x, y + (rowHeight - size.height()) / 2, size.width(), size.height());
            x += size.width() + int(flowChipSpacing);
        }
        y += rowHeight + int(flowChipSpacing);
    }
}
