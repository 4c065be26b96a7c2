// A layer's kept drawing: painted again from memory, at any opacity, until its size or colours change.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "pet/views/repaints/pet_layer_image.h"

namespace {

class PetKeptLayer final : public QWidget {
public:
    PetLayerImage drawing;
    QColor color = Qt::red;
    double opacity = 1;
    int draws = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        drawing.paint(*this, {color}, [&](QPainter& painter) {
            ++draws;
            painter.fillRect(rect(), color);
        }, opacity);
    }
};

QImage petLayerRendered(PetKeptLayer& layer) {
    QImage image(layer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    layer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(PetLayerImageTest, AKeptDrawingIsPaintedAtAnyOpacityAndDrawnAgainOnlyForANewSizeOrColour) {
    PetKeptLayer layer;
    layer.resize(20, 10);
    EXPECT_EQ(qAlpha(petLayerRendered(layer).pixel(5, 5)), 255);
    // A breath fades the layer: the same drawing, painted at the opacity of the moment.
    layer.opacity = 0.5;
    const QRgb faded = petLayerRendered(layer).pixel(5, 5);
    EXPECT_NEAR(qAlpha(faded), 128, 1);
    EXPECT_NEAR(qRed(faded), 128, 1);
    EXPECT_EQ(layer.draws, 1);
    layer.color = Qt::blue;
    EXPECT_NEAR(qBlue(petLayerRendered(layer).pixel(5, 5)), 128, 1);
    layer.resize(30, 10);
    petLayerRendered(layer);
    EXPECT_EQ(layer.draws, 3);
}

}  // namespace
