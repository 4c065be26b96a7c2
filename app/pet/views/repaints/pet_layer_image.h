#pragma once
// A layer's drawing kept while its size, scale and colours stay: the ledger's breathing segment
// and the layers under and over it are painted again on each of its breaths, and rasterising
// their curves is the costly part of it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

class QPainter;
class QWidget;

class PetLayerImage {
public:
    // Paints `layer` with the kept drawing at `opacity`, made again by `draw` when the size, the
    // scale or one of the colours it is drawn in changed.
    void paint(QWidget& layer, const QList<QColor>& colors, const std::function<void(QPainter&)>& draw,
               double opacity = 1);

private:
    QImage image_;
    QSize size_;
    double scale_ = 0;
    QList<QColor> colors_;
};
