// "NEW" pill drawing.
#include "design/buttons/kiv_new_pill.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// One text for measuring, painting and the accessible name, so the capsule always fits the word it
// shows.
const QString pillText = QStringLiteral("NEW");
constexpr double horizontalPadding = 6;
constexpr double verticalPadding = 2;
} // namespace

KivNewPill::KivNewPill(QWidget *parent) : QWidget(parent)
{
    QFont font = KivType::mono(8.5, KivType::Weight::bold);
    // The spacing is part of the widget's font, so sizeHint's metrics and the painter both count
    // it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(font);
    setAccessibleName(pillText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KivNewPill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the text is never short of room: an advance of 20.4 plus 12 of padding
    // gives 33.
    return {int(std::ceil(metrics.horizontalAdvance(pillText) + 2 * horizontalPadding)),
            int(std::ceil(metrics.height() + 2 * verticalPadding))};
}

QSize KivNewPill::minimumSizeHint() const
{
    return sizeHint();
}

void KivNewPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize wanted = sizeHint();
    // The capsule keeps its wanted size and is centred when the widget is larger: 33 wanted in a
    // width of 40 starts at 3.5.
    QRectF capsule(QPointF(0, 0), QSizeF(wanted));
    capsule.moveCenter(QRectF(rect()).center());
    painter.fillPath(kivCapsule(capsule), KivPalette::gold.resolved(this));
    painter.setPen(KivPalette::ink.resolved(this));
    painter.drawText(capsule.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                     Qt::AlignCenter, pillText);
}
