// Drawing the application's icon from its compiled-in artwork.
#include "design/look/kiv_app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "design/look/kiv_design_resources.h"

// Renders the SVG artwork onto a transparent square, once for each listed size, and gathers the
// results in one QIcon. The resources must be registered before the renderer opens the ":/" path,
// or it would find nothing to draw.
QImage kivAppIconPicture(int pixels) {
    kivEnsureDesignResources();
    QSvgRenderer artwork(QStringLiteral(":/app-icon/kiv-control.svg"));
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    artwork.render(&painter, QRectF(0, 0, pixels, pixels));
    return picture;
}

QIcon kivAppIcon() {
    QIcon icon;
    for (const int pixels : kivAppIconPixels) icon.addPixmap(QPixmap::fromImage(kivAppIconPicture(pixels)));
    return icon;
}
