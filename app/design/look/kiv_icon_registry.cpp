// The symbol list and the tinted icon engine that draws them.
#include "design/look/kiv_icon_registry.h"

#include "design/look/kiv_design_resources.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_template_image.h"

#include <QIconEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Each name has the file ":/icons/<name>.svg".
const QStringList symbolNames{
    QStringLiteral("archivebox"),
    QStringLiteral("arrow.clockwise"),
    QStringLiteral("arrow.down.circle"),
    QStringLiteral("arrow.down.circle.fill"),
    QStringLiteral("arrow.right"),
    QStringLiteral("arrow.triangle.2.circlepath"),
    QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"),
    QStringLiteral("arrow.up.arrow.down"),
    QStringLiteral("arrow.up.circle"),
    QStringLiteral("arrow.up.forward.app"),
    QStringLiteral("arrow.up.right.square"),
    QStringLiteral("arrow.uturn.backward"),
    QStringLiteral("calendar"),
    QStringLiteral("checklist"),
    QStringLiteral("checkmark"),
    QStringLiteral("checkmark.circle"),
    QStringLiteral("checkmark.circle.fill"),
    QStringLiteral("checkmark.seal"),
    QStringLiteral("chevron.down"),
    QStringLiteral("chevron.left"),
    QStringLiteral("chevron.left.forwardslash.chevron.right"),
    QStringLiteral("chevron.right"),
    QStringLiteral("chevron.up"),
    QStringLiteral("clock"),
    QStringLiteral("clock.badge.exclamationmark"),
    QStringLiteral("cpu"),
    QStringLiteral("doc.on.doc"),
    QStringLiteral("doc.on.doc.fill"),
    QStringLiteral("doc.text"),
    QStringLiteral("doc.text.magnifyingglass"),
    QStringLiteral("exclamationmark.octagon"),
    QStringLiteral("exclamationmark.octagon.fill"),
    QStringLiteral("exclamationmark.triangle"),
    QStringLiteral("exclamationmark.triangle.fill"),
    QStringLiteral("exclamationmark.waveform"),
    QStringLiteral("externaldrive.badge.icloud"),
    QStringLiteral("eye"),
    QStringLiteral("eyeglasses"),
    QStringLiteral("eyeglasses.slash"),
    QStringLiteral("film"),
    QStringLiteral("film.stack"),
    QStringLiteral("folder"),
    QStringLiteral("folder.badge.plus"),
    QStringLiteral("hammer"),
    QStringLiteral("heart.text.square"),
    QStringLiteral("house"),
    QStringLiteral("info.circle"),
    QStringLiteral("key"),
    QStringLiteral("lightbulb"),
    QStringLiteral("lock"),
    QStringLiteral("lock.fill"),
    QStringLiteral("magnifyingglass"),
    QStringLiteral("message"),
    QStringLiteral("minus.circle"),
    QStringLiteral("paperclip"),
    QStringLiteral("paperplane"),
    QStringLiteral("paperplane.fill"),
    QStringLiteral("pawprint.fill"),
    QStringLiteral("person.3"),
    QStringLiteral("person.badge.plus"),
    QStringLiteral("person.crop.circle.badge.checkmark"),
    QStringLiteral("photo"),
    QStringLiteral("photo.badge.exclamationmark"),
    QStringLiteral("play.circle.fill"),
    QStringLiteral("play.fill"),
    QStringLiteral("point.3.connected.trianglepath.dotted"),
    QStringLiteral("power"),
    QStringLiteral("sparkle.magnifyingglass"),
    QStringLiteral("sparkles"),
    QStringLiteral("square.stack"),
    QStringLiteral("stethoscope"),
    QStringLiteral("stop.fill"),
    QStringLiteral("sunrise"),
    QStringLiteral("terminal"),
    QStringLiteral("text.alignleft"),
    QStringLiteral("tray.and.arrow.down"),
    QStringLiteral("video"),
    QStringLiteral("waveform"),
    QStringLiteral("waveform.badge.checkmark"),
    QStringLiteral("waveform.badge.exclamationmark"),
    QStringLiteral("wrench.and.screwdriver"),
    QStringLiteral("wrench.and.screwdriver.fill"),
    QStringLiteral("xmark"),
    QStringLiteral("xmark.circle.fill"),
};

// Multiplies the tint's own opacity instead of replacing it: a tint at 0.5 is drawn at 0.2 when
// disabled.
constexpr double disabledOpacity = 0.4;

// Draws one template SVG in a fixed tint at whatever size the icon is asked for.
class TintedSymbolEngine : public QIconEngine {
public:
    TintedSymbolEngine(KivTemplateImage image, QColor tint) : image_(std::move(image)), tint_(std::move(tint)) {}

    // Draws straight into the caller's painter. Of the mode only Disabled makes a difference, and
    // the on/off state makes none.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        image_.paint(*painter, rect, tintFor(mode));
    }

    // Goes through `scaledPixmap` at scale 1, so that both kinds of request are drawn by the same
    // code.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in logical units and the canvas in device pixels: 16 x 16 at scale 2 gives a 32 x
    // 32 canvas that is still painted in 16 x 16 coordinates.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QRectF fitted = image_.fittedRect(QRectF(QPointF(), QSizeF(size)));
        // At least one pixel each way, since an empty size would give a null image that cannot be
        // painted on.
        QImage canvas((QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, because the painter takes its coordinate scale from the
        // canvas; `fitted` is in logical units.
        canvas.setDevicePixelRatio(scale);
        // A new QImage holds uninitialised pixels, and the symbol need not cover them all.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.drawPixmap(fitted.topLeft(), image_.pixmap(fitted.size(), tintFor(mode), scale));
        // The painter has to let go of the canvas before its pixels are moved into the pixmap.
        painter.end();
        return QPixmap::fromImage(std::move(canvas));
    }

    // Promises the full size asked for, which is what the canvas measures even where the symbol
    // fills only part of it.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    // QIcon calls this when a shared icon has to become separate; the new engine belongs to the
    // caller.
    QIconEngine *clone() const override { return new TintedSymbolEngine(image_, tint_); }

private:
    QColor tintFor(QIcon::Mode mode) const
    {
        // Works on a copy, so that dimming for one request does not carry over to the next.
        QColor color = tint_;
        if (mode == QIcon::Disabled) {
            color.setAlphaF(float(color.alphaF() * disabledOpacity));
        }
        return color;
    }

    KivTemplateImage image_;
    QColor tint_;
};

} // namespace

// The list lives as long as the program, and its order is the sorted one `contains` depends on.
const QStringList &IconRegistry::names()
{
    return symbolNames;
}

// The binary search needs `symbolNames` in QString order, where "." comes before letters and a
// shorter name before its extensions: "lock" before "lock.fill", "sparkle.magnifyingglass" before
// "sparkles". A name added out of order may not be found, and others may be missed with it.
bool IconRegistry::contains(const QString &name)
{
    return std::binary_search(symbolNames.begin(), symbolNames.end(), name);
}

// An unknown name gives a null string. The resources are not registered here, so code that opens
// the path itself must call `kivEnsureDesignResources` first.
QString IconRegistry::resourcePath(const QString &name)
{
    return contains(name) ? QStringLiteral(":/icons/%1.svg").arg(name) : QString();
}

KivTemplateImage IconRegistry::image(const QString &name)
{
    if (!contains(name)) {
        return {};
    }
    // Has to run before the file is read, since the ":/icons" paths exist only once the resources
    // are registered.
    kivEnsureDesignResources();
    return KivTemplateImage::fromSvgFile(resourcePath(name));
}

// An unknown name gives a null QIcon, not an engine with nothing to draw.
QIcon IconRegistry::icon(const QString &name, const QColor &tint)
{
    if (!contains(name)) {
        return {};
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new TintedSymbolEngine(image(name), tint));
}

// The text colour is read once, now, and the engine keeps its own copy: after a palette change the
// icon must be made again to follow it.
QIcon IconRegistry::icon(const QString &name, const QWidget *widget)
{
    return icon(name, kivPrimaryTextColor(widget));
}
