/*
 * Draws a text in a rounded bubble, wrapped to the widget's width and cut with an ellipsis at the
 * line limit. Measuring and painting both go through PetFloatingTextRules::lines with the same
 * font and margins, which is why the reserved height matches the drawn lines; a margin changed in
 * one place must change in the others. Nothing is cached, so each call lays the text out again.
 */
#include "pet/views/text/pet_floating_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace PetFloatingTextRules {

QStringList lines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList shown;
    // No lines at all is a valid answer; heightForWidth then comes down to the two margins.
    if (text.isEmpty() || maxLines < 1) return shown;
    // Line breaks in the text start new lines; the layout only knows the separator character.
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    while (line.isValid()) {
        // The width must be set before the line's length is read, since it decides where the line
        // ends. A widget narrower than its margins gives a negative width, hence the minimum of 1.
        line.setLineWidth(std::max(1.0, width));
        // With maxLines 3 this is reached once two lines are stored. A rest that fits comes back
        // from elidedText uncut, and simplified turns its remaining line separators into spaces.
        if (shown.size() == maxLines - 1) {
            // The rest of the text on one line, cut where it runs out of room.
            const QString rest = laid.mid(line.textStart()).simplified();
            shown << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(1.0, width));
            break;
        }
        shown << laid.mid(line.textStart(), line.textLength()).trimmed();
        line = layout.createLine();
    }
    layout.endLayout();
    return shown;
}

}  // namespace PetFloatingTextRules

PetFloatingText::PetFloatingText(QString text, Style style, int maxLines, PetSize size, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(style), maxLines_(maxLines), size_(size) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Hides QWidget::font inside this class, so a font set on the widget does not reach the measuring
// or the painting.
QFont PetFloatingText::font() const { return KivType::body(size_.typeSize(10)); }

double PetFloatingText::textWidth(int width) const { return width - 2 * size_.length(12); }

QStringList PetFloatingText::shownLines() const {
    return PetFloatingTextRules::lines(text_, font(), textWidth(width()), maxLines_);
}

int PetFloatingText::heightForWidth(int width) const {
    const int count = int(PetFloatingTextRules::lines(text_, font(), textWidth(width), maxLines_).size());
    // Rounded up so that the last line is not clipped: 3 lines of 13.5 with margins of 6 make
    // 52.5, which becomes 53.
    return int(std::ceil(count * QFontMetricsF(font()).lineSpacing() + 2 * size_.length(6)));
}

QSize PetFloatingText::sizeHint() const {
    // The preferred width holds the text on a single line, and the height is then worked out for
    // that width.
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_) + 2 * size_.length(12)));
    return {width, heightForWidth(width)};
}

// The width may shrink to the bare margins, but the height is the one needed at the present width.
QSize PetFloatingText::minimumSizeHint() const { return {int(2 * size_.length(12)), heightForWidth(width())}; }

void PetFloatingText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = size_.length(12);
    QPainterPath bubble;
    // The half point inset centres the 1 point outline inside the widget's edge, where it would
    // otherwise be half cut off.
    bubble.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(bubble, KivPalette::card.resolved(this, 0.86));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(bubble);
    painter.setFont(font());
    painter.setPen(style_ == Style::primary ? kivPrimaryTextColor(this) : kivSecondaryTextColor(this));
    const QFontMetricsF metrics(font());
    // drawText takes the baseline, so the first line sits one ascent below the top margin; the
    // step after it is the same lineSpacing that heightForWidth counts with.
    double y = size_.length(6) + metrics.ascent();
    for (const QString& line : shownLines()) {
        painter.drawText(QPointF(size_.length(12), y), line);
        y += metrics.lineSpacing();
    }
}
