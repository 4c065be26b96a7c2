// The four button looks: label, fill, border and opacity for each tone and state.
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_button_styles.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks button looks mostly without widgets: a style turns a state and its surroundings into a
// look, which is compared with palette colours. These surroundings are shared by the style tests,
// and their text colours are plain values that tell a label taken from the surroundings from one
// taken from the palette. The last two tests use real buttons, to show that events reach the state
// and that clicks follow the style's shape.
const KivButtonSurroundings light{KivAppearance::light, QColor(Qt::black), QColor(0, 0, 0, 128)};
const KivButtonState rest{};
// The fields are hovered, pressed and enabled, in this order. The pressed state below has no
// hover, so it shows that a press alone is enough.
const KivButtonState hovered{true, false, true};
const KivButtonState pressed{false, true, true};
const KivButtonState disabledHovered{true, false, false};

// Resolves for the light appearance, the same as in `light`, so expected and actual colours are
// comparable. The opacity goes into the colour's alpha.
QColor named(const KivColor &color, double opacity = 1)
{
    return color.resolved(KivAppearance::light, opacity);
}

TEST(KivButtonStateTest, EngagedNeedsHoverOrPressAndEnabled)
{
    EXPECT_FALSE(rest.engaged());
    EXPECT_TRUE(hovered.engaged());
    EXPECT_TRUE(pressed.engaged());
    // This state is hovered, so only its being disabled can make it not engaged.
    EXPECT_FALSE(disabledHovered.engaged());
}

TEST(KivQuietButtonStyleTest, ADisabledStandardButtonUnderThePointerIsNotEngaged)
{
    // Being disabled outweighs the hover: the label is the surroundings' secondary text, and the
    // border and fill are those of a button at rest.
    const KivButtonLook look = KivQuietButtonStyle{}.look(disabledHovered, light);
    EXPECT_EQ(look.label, light.secondaryText);
    EXPECT_EQ(look.border, named(KivPalette::line));
    EXPECT_EQ(look.fill, named(KivPalette::card));
    EXPECT_EQ(look.opacity, 0.55);
}

TEST(KivQuietButtonStyleTest, LabelsAndBordersFollowToneAndState)
{
    using Tone = KivQuietButtonStyle::Tone;
    struct Case {
        const char *name;
        Tone tone;
        KivButtonState state;
        QColor label;
        QColor fill;
        QColor border;
    };
    // The fill stays the card colour except for the pressed destructive button, which gets a faint
    // danger tint of 0.12. Engaged borders use 0.85, against 0.7 for the featured tone at rest.
    // Once disabled, the featured tone loses its accent and looks like the standard one.
    const Case cases[] = {
        {"standard at rest", Tone::standard, rest, light.primaryText, named(KivPalette::card), named(KivPalette::line)},
        {"standard hovered", Tone::standard, hovered, named(KivPalette::gold), named(KivPalette::card),
         named(KivPalette::gold, 0.85)},
        {"destructive at rest", Tone::destructive, rest, named(KivPalette::danger), named(KivPalette::card),
         named(KivPalette::line)},
        {"destructive pressed", Tone::destructive, pressed, named(KivPalette::danger), named(KivPalette::danger, 0.12),
         named(KivPalette::danger, 0.85)},
        {"featured at rest", Tone::featured, rest, named(KivPalette::accent), named(KivPalette::card),
         named(KivPalette::gold, 0.7)},
        {"featured hovered", Tone::featured, hovered, named(KivPalette::gold), named(KivPalette::card),
         named(KivPalette::gold, 0.85)},
        {"featured disabled", Tone::featured, KivButtonState{false, false, false}, light.secondaryText,
         named(KivPalette::card), named(KivPalette::line)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const KivButtonLook look = KivQuietButtonStyle{test.tone}.look(test.state, light);
        EXPECT_EQ(look.label, test.label);
        EXPECT_EQ(look.fill, test.fill);
        EXPECT_EQ(look.border, test.border);
        // Padding and radius are the same in all rows, so a change of tone or state does not
        // resize the button.
        EXPECT_EQ(look.padding, QMarginsF(10, 5, 10, 5));
        EXPECT_EQ(look.cornerRadius, 7);
    }
}

TEST(KivQuietButtonStyleTest, OnlyTheFeaturedToneIsSemibold)
{
    EXPECT_EQ(KivQuietButtonStyle{KivQuietButtonStyle::Tone::featured}.labelFont().weight(), QFont::DemiBold);
    EXPECT_EQ(KivQuietButtonStyle{}.labelFont().weight(), QFont::Medium);
    EXPECT_EQ(KivQuietButtonStyle{KivQuietButtonStyle::Tone::destructive}.labelFont().weight(), QFont::Medium);
}

TEST(KivTextButtonStyleTest, AWordThatLightsUpInItsTint)
{
    const KivTextButtonStyle standard{};
    const KivTextButtonStyle destructive{KivTextButtonStyle::Tone::destructive};
    EXPECT_EQ(standard.look(rest, light).label, named(KivPalette::muted));
    EXPECT_EQ(standard.look(hovered, light).label, named(KivPalette::accent));
    EXPECT_EQ(destructive.look(hovered, light).label, named(KivPalette::danger));
    // A disabled word keeps the muted colour under the pointer; the destructive tint is for an
    // engaged one only.
    EXPECT_EQ(destructive.look(disabledHovered, light).label, named(KivPalette::muted));
    EXPECT_EQ(destructive.look(disabledHovered, light).opacity, 0.5);
    // Only the alpha is compared, because the other parts of a fully transparent colour do not
    // show.
    EXPECT_EQ(standard.look(hovered, light).fill.alpha(), 0);
    EXPECT_EQ(standard.look(hovered, light).border.alpha(), 0);
    EXPECT_EQ(standard.look(rest, light).padding, QMarginsF(2, 5, 2, 5));
}

TEST(KivIconButtonStyleTest, TheSymbolScalesWithTheButtonAboveAFloor)
{
    // The symbol is 0.4 of the button's size but not below 7: a size of 10 would give 4 and is
    // raised to 7, 22 gives 8.8 and 30 gives 12. The extra brackets are needed because the macro
    // would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ((KivIconButtonStyle{10, false}.labelSize()), 7);
    EXPECT_DOUBLE_EQ((KivIconButtonStyle{22, false}.labelSize()), 8.8);
    EXPECT_DOUBLE_EQ((KivIconButtonStyle{30, false}.labelSize()), 12);
}

TEST(KivIconButtonStyleTest, AProminentButtonHasNoBorderAndAnInkSymbol)
{
    const KivIconButtonStyle prominent{22, true};
    // The ink label holds in all three states, since the button is filled with gold and only the
    // fill's strength changes.
    for (const KivButtonState &state : {rest, hovered, pressed}) {
        const KivButtonLook look = prominent.look(state, light);
        EXPECT_EQ(look.border.alpha(), 0);
        EXPECT_EQ(look.label, named(KivPalette::ink));
    }
    EXPECT_EQ(prominent.look(rest, light).fill, named(KivPalette::gold));
    // Pressing thins the gold to 0.8, whereas a plain button gains a gold tint of 0.12 when
    // pressed.
    EXPECT_EQ(prominent.look(pressed, light).fill, named(KivPalette::gold, 0.8));
}

TEST(KivIconButtonStyleTest, APlainButtonLightsUpWhenEngaged)
{
    const KivIconButtonStyle plain{};
    EXPECT_EQ(plain.look(rest, light).label, named(KivPalette::muted));
    EXPECT_EQ(plain.look(rest, light).border, named(KivPalette::line));
    EXPECT_EQ(plain.look(hovered, light).label, named(KivPalette::accent));
    EXPECT_EQ(plain.look(hovered, light).border, named(KivPalette::gold, 0.85));
    EXPECT_EQ(plain.look(pressed, light).fill, named(KivPalette::gold, 0.12));
    // Icon buttons fade to 0.4 when disabled, further than the 0.55 of the quiet style and the 0.5
    // of the text and primary styles.
    EXPECT_EQ(plain.look(KivButtonState{false, false, false}, light).opacity, 0.4);
    EXPECT_EQ(plain.look(rest, light).shape, KivButtonShape::circle);
}

TEST(KivPrimaryButtonStyleTest, LooksTheSameHoveredAndDimsWhenPressedOrDisabled)
{
    const KivPrimaryButtonStyle primary{};
    const KivButtonLook atRest = primary.look(rest, light);
    const KivButtonLook underPointer = primary.look(hovered, light);
    // The hovered look is compared with the one at rest and not with a fixed colour, so the two
    // cannot drift apart unnoticed.
    EXPECT_EQ(atRest.fill, underPointer.fill);
    EXPECT_EQ(atRest.label, underPointer.label);
    EXPECT_EQ(atRest.fill, named(KivPalette::gold));
    EXPECT_EQ(primary.look(pressed, light).fill, named(KivPalette::gold, 0.8));
    EXPECT_EQ(primary.look(KivButtonState{false, false, false}, light).opacity, 0.5);
    EXPECT_EQ(atRest.border.alpha(), 0);
    EXPECT_EQ(atRest.padding, QMarginsF(12, 5, 12, 5));
}

TEST(KivButtonTest, TracksHoverPressAndEnabledOfTheWidgetAndItsSurroundings)
{
    QWidget parent;
    auto *button = new KivButton(QStringLiteral("Reinstall"), KivQuietButtonStyle{}, &parent);
    EXPECT_FALSE(button->state().hovered);

    // The event is sent straight to the button, so the test needs neither a shown window nor a
    // real pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->state().hovered);
    // The colour is resolved for the button itself, because a real widget's appearance need not be
    // the light one used above.
    EXPECT_EQ(button->currentLook().label, KivPalette::gold.resolved(button));

    button->setDown(true);
    EXPECT_TRUE(button->state().pressed);

    // Qt disables the children along with their parent, so the button must follow a change that
    // was not made on it directly.
    parent.setEnabled(false);
    EXPECT_FALSE(button->state().enabled);
    EXPECT_EQ(button->currentLook().opacity, 0.55);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    // The leave event arrives while the button is disabled and must still end the hover, or the
    // button would look hovered once it is enabled again.
    EXPECT_FALSE(button->state().hovered);
}

TEST(KivButtonTest, ClicksCountOnlyInsideTheStylesShape)
{
    KivButton icon(QString(), KivIconButtonStyle{30, false});
    icon.setSymbol(QStringLiteral("xmark"));
    // No layout sizes this button, so it takes its own hint, and the circle then fills the 30 by
    // 30 square.
    icon.resize(icon.sizeHint());
    EXPECT_EQ(icon.size(), QSize(30, 30));
    int clicks = 0;
    QObject::connect(&icon, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // The circle has its centre near (15, 15) and a radius of 15. This point is about 20 away from
    // the centre, so it lies in the widget's rectangle but outside the shape.
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(1, 1)); // the circle's corner, outside
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicks, 1);

    KivButton text(QStringLiteral("Show all"), KivTextButtonStyle{});
    text.resize(text.sizeHint());
    // Both buttons add to the same counter, so the text button's click takes it from 1 to 2.
    QObject::connect(&text, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(1, 1)); // padding of a bare button
    EXPECT_EQ(clicks, 2);
}

} // namespace
