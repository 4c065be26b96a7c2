// The symbols the application shows (chevrons, warning triangles, a magnifying glass, ...) as SVG
// files among its resources, looked up by the platform-neutral symbol names the views use
// ("chevron.right", "eyeglasses.slash") and tinted like template images.
#pragma once

#include "design/look/kiv_template_image.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

class IconRegistry {
public:
    // Every symbol name the application may ask for, sorted.
    static const QStringList &names();
    static bool contains(const QString &name);
    // The resource path of the symbol's SVG file, or an empty string for an unknown name.
    static QString resourcePath(const QString &name);

    // The symbol's artwork, to draw in any colour (blank for an unknown name).
    static KivTemplateImage image(const QString &name);

    // The symbol drawn in `tint` at any size (disabled: at 40% of the tint's opacity). An
    // unknown name gives a null icon, so a typo shows as a missing symbol, not a wrong one.
    static QIcon icon(const QString &name, const QColor &tint);
    // The symbol in the widget's foreground colour.
    static QIcon icon(const QString &name, const QWidget *widget);
};
