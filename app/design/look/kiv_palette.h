// The application's named colours, each with a light and a dark value, resolved against the
// appearance of the widget that draws it (Qt 6.4 has no colour-scheme API, so the appearance is
// read from the widget's palette).
#pragma once

#include <QColor>
#include <QString>

class QPalette;
class QWidget;

enum class KivAppearance { light, dark };

// Dark when the window background is darker than the window text: this holds for every dark
// theme, including high-contrast ones, and a palette that is neither reads as light.
KivAppearance kivAppearanceOf(const QPalette &palette);
KivAppearance kivAppearanceOf(const QWidget *widget);

// sRGB components as the fractions that define the colour, plus opacity.
struct KivRgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    QColor toQColor() const;
};

// One colour object whose concrete value is chosen each time it is drawn, never one per appearance.
class KivColor {
public:
    constexpr KivColor(KivRgba light, KivRgba dark) : light_(light), dark_(dark) {}
    constexpr explicit KivColor(KivRgba fixed) : light_(fixed), dark_(fixed) {}

    QColor resolved(KivAppearance appearance) const;
    QColor resolved(const QWidget *widget) const { return resolved(kivAppearanceOf(widget)); }
    // The resolved colour at a fraction of its own opacity (e.g. the gold tint at 6%).
    QColor resolved(KivAppearance appearance, double opacity) const;
    QColor resolved(const QWidget *widget, double opacity) const
    {
        return resolved(kivAppearanceOf(widget), opacity);
    }

    constexpr KivRgba light() const { return light_; }
    constexpr KivRgba dark() const { return dark_; }

private:
    KivRgba light_;
    KivRgba dark_;
};

namespace KivPalette {
// The same in both appearances.
inline constexpr KivColor ink{KivRgba{0.12, 0.09, 0.07}};
inline constexpr KivColor cream{KivRgba{0.96, 0.94, 0.90}};
inline constexpr KivColor gold{KivRgba{0.79, 0.66, 0.43}};
inline constexpr KivColor amber{KivRgba{0.79, 0.50, 0.27}};
inline constexpr KivColor green{KivRgba{0.20, 0.58, 0.34}};

// Following the appearance.
inline constexpr KivColor panel{KivRgba{0.96, 0.94, 0.90}, KivRgba{0.09, 0.07, 0.05}};
inline constexpr KivColor card{KivRgba{1, 1, 1}, KivRgba{0.15, 0.115, 0.085}};
inline constexpr KivColor line{KivRgba{0.45, 0.34, 0.16, 0.2}, KivRgba{0.79, 0.66, 0.43, 0.16}};
inline constexpr KivColor accent{KivRgba{0.537, 0.400, 0.176}, KivRgba{0.788, 0.659, 0.431}};
inline constexpr KivColor danger{KivRgba{0.647, 0.278, 0.196}, KivRgba{0.910, 0.643, 0.580}};
inline constexpr KivColor muted{KivRgba{0.455, 0.447, 0.427}, KivRgba{0.733, 0.682, 0.604}};
inline constexpr KivColor raised{KivRgba{0.933, 0.910, 0.867}, KivRgba{0.188, 0.153, 0.122}};
// The ink of the halftone plate.
inline constexpr KivColor plateInk{KivRgba{0.17, 0.13, 0.09}, KivRgba{0.79, 0.66, 0.43}};
} // namespace KivPalette

// The system's text colours where the design asks for them: the widget's own foreground, and the
// secondary text colour of captions and disabled labels (Qt's placeholder-text role, so a widget
// can also follow it live with setForegroundRole(QPalette::PlaceholderText)).
QColor kivPrimaryTextColor(const QWidget *widget);
QColor kivSecondaryTextColor(const QWidget *widget);

// A coding agent's colour by its exact provider text: teal for "codex", violet for "cursor",
// orange for Claude and anything else.
QColor kivProviderTint(const QString &provider);

// A Qt palette built from the named colours, for windows that want standard widgets (push buttons,
// line edits, scroll bars) to sit in with the design in the given appearance.
QPalette kivQtPalette(KivAppearance appearance);
