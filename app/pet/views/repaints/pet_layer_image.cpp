/*
 * Draws into an offscreen image when its inputs change and copies that image to the widget on each
 * call. Opacity is applied to the copy, so fading needs no new drawing.
 */
#include "pet/views/repaints/pet_layer_image.h"

#include <QPainter>
#include <QWidget>

void PetLayerImage::paint(QWidget& layer, const QList<QColor>& colors, const std::function<void(QPainter&)>& draw,
                          double opacity) {
    const double scale = layer.devicePixelRatioF();
    if (image_.isNull() || size_ != layer.size() || scale_ != scale || colors_ != colors) {
        size_ = layer.size();
        scale_ = scale;
        colors_ = colors;
        // At scale 1.5 a layer of 100 by 20 gets 150 by 30 pixels; the ratio set next lets `draw`
        // keep using widget coordinates.
        image_ = QImage((QSizeF(size_) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(scale);
        image_.fill(Qt::transparent);
        QPainter painter(&image_);
        draw(painter);
    }
    QPainter painter(&layer);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), image_);
}
