#pragma once
// A layer's drawing kept while its size, scale and colours stay: the layers under and over the
// ledger's breathing segment are painted again on each of its twenty breaths a second, and
// rasterising their curves is the costly part of it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

class QPainter;
class QWidget;

class PetLayerImage {
public:
    // Paints `layer` with the kept drawing, made again by `draw` when the size, the scale or one
    // of the colours it is drawn in changed.
    void paint(QWidget& layer, const QList<QColor>& colors, const std::function<void(QPainter&)>& draw);

private:
    QImage image_;
    QSize size_;
    double scale_ = 0;
    QList<QColor> colors_;
};
