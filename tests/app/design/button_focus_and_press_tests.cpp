// The design's push buttons from the keyboard: each style shows a focus mark round the button at
// every scale, and Space, Return and Enter press a focused button.
#include "design/buttons/kiv_button.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include "support-app/event_loop.h"
#include "support-app/focus_mark.h"
#include "support-app/window_activation.h"

namespace {

// Puts push buttons of different styles in a real, active window and checks them from the
// keyboard. A table pairs styles with a label, and `ButtonWindow` builds a row around one entry
// and counts its clicks. The focus test goes through the whole table, while the key test uses the
// first entry only.
struct StyledButton {
    const char *kind;
    KivButtonStyle style;
    QString text;
};

// An empty text marks an icon button, which gets a symbol in `ButtonWindow`. The first entry is
// also the one the key test presses.
const QList<StyledButton> everyStyle{
    {"quiet", KivQuietButtonStyle{}, QStringLiteral("Check for updates")},
    {"quiet destructive", KivQuietButtonStyle{KivQuietButtonStyle::Tone::destructive}, QStringLiteral("Stop")},
    {"quiet featured", KivQuietButtonStyle{KivQuietButtonStyle::Tone::featured}, QStringLiteral("Run Doctor")},
    {"text", KivTextButtonStyle{}, QStringLiteral("Open")},
    {"icon", KivIconButtonStyle{}, QString()},
    {"prominent icon", KivIconButtonStyle{28, true}, QString()},
    {"primary", KivPrimaryButtonStyle{}, QStringLiteral("Apply")},
};

class ButtonWindow {
public:
    explicit ButtonWindow(const StyledButton &kind) : button(new KivButton(kind.text, kind.style, &window))
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new KivButton(QStringLiteral("Before"), KivQuietButtonStyle{}, &window));
        row->addWidget(button);
        if (kind.text.isEmpty()) button->setSymbol(QStringLiteral("arrow.clockwise"));
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
        window.show();
        // Qt gives a widget the keyboard focus only in the active window, so the window is
        // activated before any test asks for focus.
        activateForTest(window);
    }
    // The window is declared before the button because members are built in this order and the
    // button takes the window as its parent. The window also deletes the button.
    QWidget window;
    KivButton *button;
    int clicks = 0;
};

TEST(KivButtonFocus, everyStyleShowsAMarkRoundTheButtonWhileItHasTheKeyboardAtEveryScale)
{
    for (const StyledButton &kind : everyStyle) {
        ButtonWindow fixture(kind);
        // An empty string means no fault; otherwise the text itself tells what is wrong with the
        // mark.
        EXPECT_EQ(focusMarkFault(*fixture.button), QString()) << kind.kind;
    }
}

TEST(KivButtonFocus, spaceReturnAndEnterPressAFocusedButtonAndReturnWithAModifierDoesNot)
{
    ButtonWindow fixture(everyStyle.first());
    fixture.button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.button->hasFocus());
    QTest::keyClick(fixture.button, Qt::Key_Space);
    QTest::keyClick(fixture.button, Qt::Key_Return);
    // Qt reports the keypad's Enter with its own modifier, so a rule that refuses Return with any
    // modifier would wrongly refuse this key.
    QTest::keyClick(fixture.button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(fixture.clicks, 3);
    QTest::keyClick(fixture.button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(fixture.clicks, 3) << "Ctrl+Return is another command's";
    // The count stays at 3 from here on, so a press let through by the disabled button would show
    // as 4.
    fixture.button->setEnabled(false);
    QTest::keyClick(fixture.button, Qt::Key_Return);
    EXPECT_EQ(fixture.clicks, 3) << "a disabled button presses nothing";
}

} // namespace
