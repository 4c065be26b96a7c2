// Resolving the named colours and reading the appearance from Qt palettes.
#include "design/look/kiv_palette.h"

#include <QPalette>
#include <QWidget>

// Compares HSL lightness from 0 to 255. The dark palette of kivQtPalette has a window near 18 and
// text near 237, so it reads back as dark; the light one is about 237 against 24 and reads back as
// light.
KivAppearance kivAppearanceOf(const QPalette &palette)
{
    const int background = palette.color(QPalette::Window).lightness();
    const int foreground = palette.color(QPalette::WindowText).lightness();
    return background < foreground ? KivAppearance::dark : KivAppearance::light;
}

KivAppearance kivAppearanceOf(const QWidget *widget)
{
    // Without a widget, a default-constructed QPalette stands in, which carries the application's
    // palette.
    return widget ? kivAppearanceOf(widget->palette()) : kivAppearanceOf(QPalette());
}

QColor KivRgba::toQColor() const
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QColor KivColor::resolved(KivAppearance appearance) const
{
    return (appearance == KivAppearance::dark ? dark_ : light_).toQColor();
}

QColor KivColor::resolved(KivAppearance appearance, double opacity) const
{
    QColor color = resolved(appearance);
    // Multiplies the colour's own alpha instead of replacing it: the dark line colour, at 0.16,
    // resolved with opacity 0.5 ends at 0.08. The product has to stay within 0 to 1.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor kivPrimaryTextColor(const QWidget *widget)
{
    return widget ? widget->palette().color(QPalette::WindowText) : QPalette().color(QPalette::WindowText);
}

QColor kivSecondaryTextColor(const QWidget *widget)
{
    // Qt's placeholder role is its secondary text colour: by default the text at half strength.
    return widget ? widget->palette().color(QPalette::PlaceholderText) : QPalette().color(QPalette::PlaceholderText);
}

QColor kivProviderTint(const QString &provider)
{
    // The comparison is case-sensitive, so "Codex" falls through to the last colour. These tints
    // ignore the appearance.
    if (provider == QLatin1String("codex")) return KivRgba{0.10, 0.55, 0.48}.toQColor();
    if (provider == QLatin1String("cursor")) return KivRgba{0.42, 0.38, 0.86}.toQColor();
    return KivRgba{0.78, 0.45, 0.22}.toQColor();
}

// The appearance is passed in, not read from a widget, because this palette is what later makes
// widgets read as light or dark through kivAppearanceOf.
QPalette kivQtPalette(KivAppearance appearance)
{
    const auto named = [appearance](const KivColor &color) { return color.resolved(appearance); };
    const bool dark = appearance == KivAppearance::dark;
    // Ink and cream are fixed colours, so the switch between them has to happen here; resolving
    // either one alone would give the same text in both appearances.
    const QColor text = dark ? named(KivPalette::cream) : named(KivPalette::ink);

    // Starts from the application's palette, so roles not set below keep its values.
    QPalette palette;
    palette.setColor(QPalette::Window, named(KivPalette::panel));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, named(KivPalette::card));
    palette.setColor(QPalette::AlternateBase, named(KivPalette::raised));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, named(KivPalette::card));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, named(KivPalette::cream));
    palette.setColor(QPalette::Highlight, named(KivPalette::accent));
    // The accent is a deep brown in light and a pale gold in dark, so the text on it flips the
    // opposite way to the normal text.
    palette.setColor(QPalette::HighlightedText, dark ? named(KivPalette::ink) : named(KivPalette::cream));
    // Secondary text: the foreground at about half strength, a little stronger on dark
    // backgrounds where thin text loses more contrast.
    QColor secondary = text;
    secondary.setAlphaF(dark ? 0.55f : 0.5f);
    palette.setColor(QPalette::PlaceholderText, secondary);
    palette.setColor(QPalette::ToolTipBase, named(KivPalette::card));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, named(KivPalette::accent));
    palette.setColor(QPalette::LinkVisited, named(KivPalette::accent));
    palette.setColor(QPalette::Light, named(KivPalette::card));
    palette.setColor(QPalette::Midlight, named(KivPalette::raised));
    palette.setColor(QPalette::Mid, named(KivPalette::muted));
    palette.setColor(QPalette::Dark, named(KivPalette::muted));
    palette.setColor(QPalette::Shadow, named(KivPalette::ink));
    // Must come after the calls above: setColor without a group writes the active, inactive and
    // disabled groups alike and would overwrite these muted colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, named(KivPalette::muted));
    }
    return palette;
}
