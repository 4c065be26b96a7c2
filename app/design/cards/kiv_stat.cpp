// Stat cell layout and drawing.
#include "design/cards/kiv_stat.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// Lays out and paints a value line over a smaller label line. The two fonts set up here serve both
// measuring and painting, so sizeHint and paintEvent agree on the line heights. sizeHint asks for
// the wider of the two texts, while minimumSizeHint lets the width shrink; paintEvent then elides
// each line on its own to the width the cell really has.
KivStat::KivStat(QString value, QString label, QWidget *parent)
    : QWidget(parent),
      valueFont_(KivType::display(18, KivType::Weight::medium)),
      labelFont_(KivType::mono(9.5)),
      value_(std::move(value)),
      label_(std::move(label))
{
    // Set before anything is measured, since the spacing counts towards the label's advance: five
    // letters gain about 3 points.
    labelFont_.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    // One element for assistive technology: the figure followed by its caption.
    setAccessibleName(value_ + QLatin1Char(' ') + label_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize KivStat::sizeHint() const
{
    const QFontMetricsF valueMetrics(valueFont_);
    const QFontMetricsF labelMetrics(labelFont_);
    const double width = std::max(valueMetrics.horizontalAdvance(value_), labelMetrics.horizontalAdvance(label_));
    const double height = valueMetrics.height() + lineGap + labelMetrics.height();
    // Rounded up, because a width of 41.2 cut to 41 would elide the text even at its preferred
    // size.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize KivStat::minimumSizeHint() const
{
    // A zero width lets a layout squeeze the cell, with the texts elided; the height never goes
    // below the two lines.
    return {0, sizeHint().height()};
}

void KivStat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF valueMetrics(valueFont_);
    const QFontMetricsF labelMetrics(labelFont_);
    const double width = this->width();

    painter.setFont(valueFont_);
    painter.setPen(kivPrimaryTextColor(this));
    const QRectF valueLine(0, 0, width, valueMetrics.height());
    painter.drawText(valueLine, Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(value_, Qt::ElideRight, width));

    painter.setFont(labelFont_);
    painter.setPen(kivSecondaryTextColor(this));
    const QRectF labelLine(0, valueLine.bottom() + lineGap, width, labelMetrics.height());
    painter.drawText(labelLine, Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(label_, Qt::ElideRight, width));
}
