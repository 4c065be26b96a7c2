// The four button looks of the application as drawing policies: given whether a button is
// hovered, pressed and enabled, each style decides colours, padding, shape and opacity. The
// policies are plain values so their rules can be checked without a display; KivButton draws them.
#pragma once

#include "design/look/kiv_palette.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>

#include <variant>

struct KivButtonState {
    bool hovered = false;
    bool pressed = false;
    // False when the button or any widget around it is disabled.
    bool enabled = true;

    // Hovered or pressed, and enabled: what lights up the quiet, text and icon looks.
    bool engaged() const { return enabled && (hovered || pressed); }
};

// What a look needs from where the button stands.
struct KivButtonSurroundings {
    KivAppearance appearance = KivAppearance::light;
    QColor primaryText;
    QColor secondaryText;
};

enum class KivButtonShape { roundedRect, bare, circle };

struct KivButtonLook {
    QColor label;
    QColor fill;   // transparent: no fill
    QColor border; // transparent: no border
    double opacity = 1;
    KivButtonShape shape = KivButtonShape::roundedRect;
    double cornerRadius = 0;
    QMarginsF padding;
    // The focus ring's colour on a gold fill, where the design's gold ring would not show;
    // invalid: the gold ring.
    QColor focusRing = QColor();
};

// The everyday bordered button, in three tones.
struct KivQuietButtonStyle {
    enum class Tone { standard, destructive, featured };
    Tone tone = Tone::standard;

    KivButtonLook look(const KivButtonState &state, const KivButtonSurroundings &around) const;
    QFont labelFont() const;
};

// A borderless word that lights up in its tint.
struct KivTextButtonStyle {
    enum class Tone { standard, destructive };
    Tone tone = Tone::standard;

    KivButtonLook look(const KivButtonState &state, const KivButtonSurroundings &around) const;
    QFont labelFont() const;
};

// A small round button for a symbol; `size` is its diameter.
struct KivIconButtonStyle {
    double size = 22;
    bool prominent = false;

    KivButtonLook look(const KivButtonState &state, const KivButtonSurroundings &around) const;
    // The symbol scales with the button: 0.4 of its diameter, never below 7 points.
    double labelSize() const;
    QFont labelFont() const;
};

// The filled gold call to action; it has no hover look. A cautioning one (a confirmation's
// destructive button) is filled amber.
struct KivPrimaryButtonStyle {
    bool caution = false;

    KivButtonLook look(const KivButtonState &state, const KivButtonSurroundings &around) const;
    QFont labelFont() const;
};

using KivButtonStyle = std::variant<KivQuietButtonStyle, KivTextButtonStyle, KivIconButtonStyle, KivPrimaryButtonStyle>;

KivButtonLook kivButtonLook(const KivButtonStyle &style, const KivButtonState &state,
                            const KivButtonSurroundings &around);
QFont kivButtonLabelFont(const KivButtonStyle &style);
