// Drawing the tray icon from the symbolic files of its looks.
#include "panel/menu_bar_icon.h"

#include "design/look/kiv_template_image.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

// The outline around the light glyph: a dark that stands apart from a light panel, and a light
// that stands apart from a dark one and from the outline.
const QColor outlineColor(0x14, 0x14, 0x14);
const QColor glyphColor(0xf6, 0xf6, 0xf6);

KivTemplateImage lookImage(const MenuBarIconLook& look) { return KivTemplateImage::fromSvgFile(menuBarIconFile(look)); }

QImage tinted(const KivTemplateImage& image, const QColor& tint, const QRectF& bounds, int pixels) {
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    image.paint(painter, bounds, tint);
    return drawn;
}

// The outline is the glyph's dark copy moved in every direction within its width, and the light
// glyph lies over it at its full size: the artwork's margins hold the outline.
QPixmap outlined(const KivTemplateImage& image, int pixels) {
    const int width = std::max(1, int(std::lround(pixels / 16.0)));
    const QRectF inner(0, 0, pixels, pixels);
    const QImage outline = tinted(image, outlineColor, inner, pixels);
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (dx * dx + dy * dy <= width * width + 1) painter.drawImage(QPoint(dx, dy), outline);
    painter.drawImage(QPoint(0, 0), tinted(image, glyphColor, inner, pixels));
    painter.end();
    return QPixmap::fromImage(drawn);
}

}  // namespace

MenuBarIconLook menuBarIconLook(bool serverRunning, bool appUpdateWaiting) {
    return {serverRunning ? QStringLiteral("eyeglasses") : QStringLiteral("eyeglasses.slash"), appUpdateWaiting};
}

QString menuBarIconName(const MenuBarIconLook& look) {
    return QStringLiteral("kiv-control-%1%2-symbolic")
        .arg(look.symbol == QLatin1String("eyeglasses") ? QStringLiteral("running") : QStringLiteral("stopped"),
             look.updateDot ? QStringLiteral("-update") : QString());
}

QString menuBarIconFile(const MenuBarIconLook& look) {
    return QStringLiteral(":/tray-icons/hicolor/scalable/status/%1.svg").arg(menuBarIconName(look));
}

QIcon menuBarIcon(const MenuBarIconLook& look, const QColor& tint) {
    const KivTemplateImage image = lookImage(look);
    QIcon icon;
    for (const int pixels : menuBarIconPixels)
        icon.addPixmap(QPixmap::fromImage(tinted(image, tint, QRectF(0, 0, pixels, pixels), pixels)));
    return icon;
}

QIcon menuBarIconOnAnyPanel(const MenuBarIconLook& look) {
    const KivTemplateImage image = lookImage(look);
    QIcon icon;
    for (const int pixels : menuBarIconPixels) icon.addPixmap(outlined(image, pixels));
    return icon;
}
