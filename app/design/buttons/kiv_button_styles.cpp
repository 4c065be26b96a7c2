// The rules of the four button looks.
#include "design/buttons/kiv_button_styles.h"

#include "design/look/kiv_type.h"

#include <algorithm>

namespace {

constexpr double buttonLabelSize = 11.5;
constexpr double buttonCornerRadius = 7;
const QColor none = Qt::transparent;

} // namespace

KivButtonLook KivQuietButtonStyle::look(const KivButtonState &state, const KivButtonSurroundings &around) const
{
    const KivAppearance appearance = around.appearance;
    const KivColor &tint = tone == Tone::destructive ? KivPalette::danger : KivPalette::gold;

    QColor label;
    // The order decides: a disabled destructive button takes the secondary text colour, and an
    // enabled one keeps its danger colour when hovered, because both are settled before engaged()
    // is asked.
    if (!state.enabled) {
        label = around.secondaryText;
    } else if (tone == Tone::destructive) {
        label = KivPalette::danger.resolved(appearance);
    } else if (state.engaged()) {
        label = KivPalette::gold.resolved(appearance);
    } else {
        label = tone == Tone::featured ? KivPalette::accent.resolved(appearance) : around.primaryText;
    }

    QColor border;
    // engaged() is false for a disabled button, so a disabled featured one falls through to the
    // plain line border.
    if (state.engaged()) {
        border = tint.resolved(appearance, 0.85);
    } else if (tone == Tone::featured && state.enabled) {
        border = KivPalette::gold.resolved(appearance, 0.7);
    } else {
        border = KivPalette::line.resolved(appearance);
    }

    // The focus ring is left out and so stays invalid, which makes the painter choose gold. An
    // opacity below 1 makes KivButton draw the whole button into an image first.
    return {
        label,
        state.pressed ? tint.resolved(appearance, 0.12) : KivPalette::card.resolved(appearance),
        border,
        state.enabled ? 1.0 : 0.55,
        KivButtonShape::roundedRect,
        buttonCornerRadius,
        QMarginsF(10, 5, 10, 5),
    };
}

QFont KivQuietButtonStyle::labelFont() const
{
    return KivType::body(buttonLabelSize, tone == Tone::featured ? KivType::Weight::semibold : KivType::Weight::medium);
}

KivButtonLook KivTextButtonStyle::look(const KivButtonState &state, const KivButtonSurroundings &around) const
{
    const KivAppearance appearance = around.appearance;
    const KivColor &tint = tone == Tone::destructive ? KivPalette::danger : KivPalette::accent;
    // At rest both tones look alike, in muted; the tint appears only when engaged. The transparent
    // fill and border have zero alpha, so KivButton skips drawing them.
    return {
        state.engaged() ? tint.resolved(appearance) : KivPalette::muted.resolved(appearance),
        none,
        none,
        state.enabled ? 1.0 : 0.5,
        KivButtonShape::bare,
        0,
        QMarginsF(2, 5, 2, 5),
    };
}

QFont KivTextButtonStyle::labelFont() const
{
    return KivType::body(buttonLabelSize, KivType::Weight::medium);
}

KivButtonLook KivIconButtonStyle::look(const KivButtonState &state, const KivButtonSurroundings &around) const
{
    const KivAppearance appearance = around.appearance;
    QColor label;
    QColor fill;
    QColor border;
    // A prominent button answers only to a press, by thinning its gold to 0.8; hovering changes
    // nothing.
    if (prominent) {
        label = KivPalette::ink.resolved(appearance);
        fill = KivPalette::gold.resolved(appearance, state.pressed ? 0.8 : 1.0);
        border = none;
    } else {
        label = (state.engaged() ? KivPalette::accent : KivPalette::muted).resolved(appearance);
        fill = state.pressed ? KivPalette::gold.resolved(appearance, 0.12) : KivPalette::card.resolved(appearance);
        border = state.engaged() ? KivPalette::gold.resolved(appearance, 0.85) : KivPalette::line.resolved(appearance);
    }
    // The ring takes the ink label colour on a gold fill; otherwise an invalid colour selects the
    // gold ring. Padding is empty because KivButton sizes this style from its diameter alone.
    return {label, fill, border, state.enabled ? 1.0 : 0.4, KivButtonShape::circle, size / 2, QMarginsF(),
            prominent ? label : QColor()};
}

double KivIconButtonStyle::labelSize() const
{
    // The default 22 gives 8.8; a diameter of 16 would give 6.4 and is raised to 7. The floor
    // applies below 17.5.
    return std::max(7.0, 0.4 * size);
}

QFont KivIconButtonStyle::labelFont() const
{
    // The system font, as symbols are drawn at text sizes of the platform's own face.
    QFont font;
    // Converts at 96 units to 72 points, so 8.8 becomes 6.6 points. KivButton derives the drawn
    // symbol's size from this font's pixel size.
    font.setPointSizeF(labelSize() * 72.0 / 96.0);
    font.setWeight(QFont::DemiBold);
    return font;
}

KivButtonLook KivPrimaryButtonStyle::look(const KivButtonState &state, const KivButtonSurroundings &around) const
{
    const KivAppearance appearance = around.appearance;
    return {
        KivPalette::ink.resolved(appearance),
        (caution ? KivPalette::amber : KivPalette::gold).resolved(appearance, state.pressed ? 0.8 : 1.0),
        none,
        state.enabled ? 1.0 : 0.5,
        KivButtonShape::roundedRect,
        buttonCornerRadius,
        QMarginsF(12, 5, 12, 5),
        KivPalette::ink.resolved(appearance),
    };
}

QFont KivPrimaryButtonStyle::labelFont() const
{
    return KivType::body(buttonLabelSize, KivType::Weight::semibold);
}

KivButtonLook kivButtonLook(const KivButtonStyle &style, const KivButtonState &state,
                            const KivButtonSurroundings &around)
{
    // Every style in the variant must offer look() with these arguments, or this does not compile.
    return std::visit([&](const auto &policy) { return policy.look(state, around); }, style);
}

QFont kivButtonLabelFont(const KivButtonStyle &style)
{
    // The font depends on the style alone, not on the button's state, so KivButton sets it only
    // when a style is given.
    return std::visit([](const auto &policy) { return policy.labelFont(); }, style);
}
