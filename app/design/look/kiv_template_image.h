// Vector artwork drawn as a template: its coverage is filled with the colour of the place where it
// stands, so one file serves both appearances and any tint.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

class KivTemplateImage {
public:
    // A blank image of 1 by 1 point that is not a template and draws nothing.
    KivTemplateImage();
    // The SVG file at `path`; blank (as above) when it is missing or does not read as SVG.
    static KivTemplateImage fromSvgFile(const QString &path);

    bool isTemplate() const { return renderer_ != nullptr; }
    // The artwork's own size in points (1 by 1 for the blank image).
    QSizeF size() const;
    // The largest rectangle of the artwork's proportions that fits `bounds`, centred in it.
    QRectF fittedRect(const QRectF &bounds) const;

    // Draws the artwork scaled uniformly into `bounds` (centred), filled with `color`.
    void paint(QPainter &painter, const QRectF &bounds, const QColor &color) const;
    // The artwork alone at `size` points, filled with `color`, for the given pixel density.
    QPixmap pixmap(const QSizeF &size, const QColor &color, qreal devicePixelRatio) const;

private:
    std::shared_ptr<QSvgRenderer> renderer_;
};
