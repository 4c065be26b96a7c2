// SVG artwork rendered as a tinted mask.
#include "design/look/kiv_template_image.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

KivTemplateImage::KivTemplateImage() = default;

KivTemplateImage KivTemplateImage::fromSvgFile(const QString &path)
{
    KivTemplateImage image;
    if (!QFile::exists(path)) {
        return image;
    }
    auto renderer = std::make_shared<QSvgRenderer>(path);
    // An empty view box would leave fittedRect without proportions to scale, so such a file counts
    // as blank too.
    if (renderer->isValid() && !renderer->viewBoxF().isEmpty()) {
        // Copies of the image share this one renderer, so copying never parses the SVG again.
        image.renderer_ = std::move(renderer);
    }
    return image;
}

QSizeF KivTemplateImage::size() const
{
    return renderer_ ? renderer_->viewBoxF().size() : QSizeF(1, 1);
}

QRectF KivTemplateImage::fittedRect(const QRectF &bounds) const
{
    QSizeF fitted = size();
    // Artwork of 24 by 12 in bounds of 16 by 16 becomes 16 by 8, then moves down 4 to sit in the
    // centre.
    fitted.scale(bounds.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(), fitted);
    rect.moveCenter(bounds.center());
    return rect;
}

QPixmap KivTemplateImage::pixmap(const QSizeF &size, const QColor &color, qreal devicePixelRatio) const
{
    // Rounds up so a fractional size loses no edge: 16.5 points at ratio 1.5 is 24.75, hence 25
    // pixels.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and leftovers would count as coverage in the
    // tinting step.
    image.fill(Qt::transparent);
    if (renderer_) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_->render(&painter, QRectF(QPointF(), QSizeF(pixels)));
        // Keep the artwork's coverage, replace its colours.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // Set only after painting, since the drawing above works in raw pixels and a ratio set earlier
    // would scale it again.
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

void KivTemplateImage::paint(QPainter &painter, const QRectF &bounds, const QColor &color) const
{
    if (!renderer_) {
        return;
    }
    const QRectF target = fittedRect(bounds);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Renders extra pixels when the painter is zoomed in, so ratio 2 at zoom 1.5 gives 3; zooming
    // out never drops below the device's ratio. Only the horizontal scale is looked at.
    const qreal scale = ratio * std::max(painter.transform().m11(), qreal(1));
    painter.drawPixmap(target.topLeft(), pixmap(target.size(), color, scale));
}
