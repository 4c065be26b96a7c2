// Halftone plate drawing.
#include "design/drawings/kiv_halftone_plate.h"

#include "design/look/kiv_palette.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

// Paints a grid of dots that fades in along a diagonal. paintEvent draws the points from
// dotCentres into a transparent image, masks that image with a gradient and copies the result onto
// the widget. The strong flag changes only the dots' opacity, and setStrong asks for a repaint so
// that the change shows.
KivHalftonePlate::KivHalftonePlate(bool strong, QWidget *parent) : QWidget(parent), strong_(strong)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KivHalftonePlate::setStrong(bool strong)
{
    strong_ = strong;
    update();
}

QList<QPointF> KivHalftonePlate::dotCentres(const QSizeF &size)
{
    QList<QPointF> centres;
    // Runs while the centre lies less than one pitch past the edge: a height of 20 gives rows at
    // 0, 9, 18 and 27.
    for (int row = 0; row * dotPitch < size.height() + dotPitch; ++row) {
        for (int column = 0; column * dotPitch < size.width() + dotPitch; ++column) {
            centres.append({column * dotPitch, row * dotPitch});
        }
    }
    return centres;
}

void KivHalftonePlate::paintEvent(QPaintEvent *)
{
    // An empty size would give a null image, which cannot be painted on.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    // The dots go into their own layer first so that the fade masks only them.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp: 100 by 50 points at ratio 2 makes a 200-by-100 image.
    // Setting the ratio on the image lets the drawing below go on in points.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the image is drawn onto the widget.
        QPainter dots(&layer);
        dots.setRenderHint(QPainter::Antialiasing);
        dots.setPen(Qt::NoPen);
        dots.setBrush(KivPalette::plateInk.resolved(this, dotOpacity(strong_)));
        const double radius = dotDiameter / 2;
        for (const QPointF &centre : dotCentres(QSizeF(size()))) {
            dots.drawEllipse(centre, radius, radius);
        }
        // From the top-leading corner, which is the top-right one in a right-to-left layout.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        QLinearGradient fade(QPointF(rightToLeft ? width() : 0, 0), QPointF(rightToLeft ? 0 : width(), height()));
        fade.setColorAt(0, Qt::transparent);
        // Two clear stops hold the first 12% empty; from there the alpha climbs evenly, reaching
        // half at 0.56.
        fade.setColorAt(clearShare, Qt::transparent);
        fade.setColorAt(1, Qt::black);
        // DestinationIn keeps what is already drawn, multiplied by the source's alpha, so the
        // gradient's black adds no colour and only its opacity counts.
        dots.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        dots.fillRect(QRectF(QPointF(), QSizeF(size())), fade);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(), layer);
}
