// Laying out and drawing the pet's plain texts.
#include "pet/views/text/pet_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "design/look/kiv_palette.h"

PetTextColor petSecondaryColor() {
    return [](const QWidget* widget) { return kivSecondaryTextColor(widget); };
}

// Halves the alpha the secondary colour already has instead of setting one: 0.6 comes out as 0.3.
PetTextColor petTertiaryColor() {
    return [](const QWidget* widget) {
        QColor color = kivSecondaryTextColor(widget);
        color.setAlphaF(color.alphaF() * 0.5f);
        return color;
    };
}

// The widget is ignored, so a text in this colour stays the same when the appearance changes.
PetTextColor petFixedColor(QColor color) {
    return [color](const QWidget*) { return color; };
}

PetText::PetText(const QString& text, const QFont& font, PetTextColor color, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), color_(std::move(color)), maxLines_(maxLines) {
    setFont(font);
    setAccessibleName(text_);
    // A single line has one possible height. A wrapped text takes its hint as the least height and
    // may grow.
    setSizePolicy(QSizePolicy::Preferred, maxLines_ == 1 ? QSizePolicy::Fixed : QSizePolicy::Minimum);
}

// Setting the same text again returns early and costs no new layout. Otherwise both calls are
// needed: the size hint depends on the text, and so does the drawing.
void PetText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void PetText::setColor(PetTextColor color) {
    color_ = std::move(color);
    update();
}

// The size policy and hasHeightForWidth both turn on whether the limit is 1, so the policy is set
// again here before the layout is told to ask anew.
void PetText::setMaxLines(int maxLines) {
    if (maxLines == maxLines_) return;
    maxLines_ = maxLines;
    setSizePolicy(QSizePolicy::Preferred, maxLines_ == 1 ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    updateGeometry();
    update();
}

// Measuring, drawing and shownLines all go through this one method, so the height given to a
// layout matches the lines that are painted.
QStringList PetText::linesFor(int width) const {
    const QFontMetricsF metrics(font());
    QString flat = text_;
    if (maxLines_ == 1) {
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {metrics.elidedText(flat, Qt::ElideRight, std::max(1, width))};
    }
    // QTextLayout breaks a line at the separator character, not at '\n'. One character replaces
    // one character, so the positions the layout reports still fit `flat`.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font());
    QTextOption option;
    // A long word or path with no place to break is split inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        // With a limit of 3 this holds once two lines are stored. A limit of 0 never gets here and
        // lays out the whole text.
        if (maxLines_ > 0 && lines.size() + 1 == maxLines_) {
            // The last line allowed takes the rest of the text and is cut at its end.
            QString rest = flat.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << metrics.elidedText(rest, Qt::ElideRight, std::max(1, width));
            break;
        }
        // A line's length can include the separator that ended it, which must not be drawn.
        lines << flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    // At least one line comes back, so heightForWidth never subtracts a line spacing.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

QSize PetText::sizeHint() const {
    const QFontMetricsF metrics(font());
    double natural = 0;
    for (const QString& line : text_.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(natural)) + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize PetText::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // One line may shrink to nothing because it is elided; a wrapped text keeps up to 40 points so
    // that its lines stay readable.
    return {maxLines_ == 1 ? 0 : std::min(sizeHint().width(), 40),
            int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

int PetText::heightForWidth(int width) const {
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    const auto lines = double(linesFor(width - margins.left() - margins.right()).size());
    // The first line counts its height and each further one the line spacing: height 16, spacing
    // 18 and 3 lines give 16 + 2 * 18 = 52.
    return int(std::ceil(metrics.height() + (lines - 1) * metrics.lineSpacing())) + margins.top() + margins.bottom();
}

void PetText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The colour is resolved against the parent, where the text stands, or against the text itself
    // when it has none.
    painter.setPen(color_(parentWidget() ? parentWidget() : this));
    const QFontMetricsF metrics(font());
    const QRect inside = contentsRect();
    double y = inside.top() + metrics.ascent();
    for (const QString& line : linesFor(inside.width())) {
        painter.drawText(QPointF(inside.left(), y), line);
        y += metrics.lineSpacing();
    }
}
