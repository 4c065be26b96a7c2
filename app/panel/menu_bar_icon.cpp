// Drawing the tray icon from the symbol artwork.
#include "panel/menu_bar_icon.h"

#include "design/kiv_icon_registry.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// The icon is drawn on a square of this many points, the symbol's artwork filling it.
constexpr double canvas = 24;
constexpr double dotDiameter = 5;

// The drawn part of the image: the symbol's artwork has margins, and the dot belongs at the
// corner of what is drawn.
QRect drawnBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QPixmap drawn(const MenuBarIconLook& look, const QColor& tint, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    IconRegistry::image(look.symbol).paint(painter, QRectF(0, 0, pixels, pixels), tint);
    const QRect symbol = drawnBounds(image);
    if (look.updateDot && !symbol.isEmpty()) {
        const double point = pixels / canvas;
        const QRectF dot(symbol.right() + 1 + (2 - dotDiameter) * point, symbol.top() - point, dotDiameter * point,
                         dotDiameter * point);
        painter.setPen(Qt::NoPen);
        // A thin gap cut around the dot keeps it apart from the symbol's strokes at tray sizes.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawEllipse(dot.adjusted(-point, -point, point, point));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(tint);
        painter.drawEllipse(dot);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

MenuBarIconLook menuBarIconLook(bool serverRunning, bool appUpdateWaiting) {
    return {serverRunning ? QStringLiteral("eyeglasses") : QStringLiteral("eyeglasses.slash"), appUpdateWaiting};
}

QIcon menuBarIcon(const MenuBarIconLook& look, const QColor& tint) {
    QIcon icon;
    for (const int pixels : {16, 22, 24, 32, 44, 48, 64}) {
        icon.addPixmap(drawn(look, tint, pixels));
    }
    return icon;
}
