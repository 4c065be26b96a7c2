// The hot key's text and the key-code mapping: the names of the stored key codes, the modifier
// names in their fixed order, the modifier mask of a key press, and the stored code of the key
// behind a Qt key press.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "models/settings/hot_key_combo.h"
#include "models/settings/hot_key_keys.h"
#include "support-app/printers.h"

namespace {

// Drawn as the Linux desktops write shortcuts: modifier names joined by "+", Super where a Mac
// has Command, in the fixed order Ctrl, Alt, Shift, Super.
TEST(HotKeyDisplay, namesTheModifiersInTheirFixedOrderThenTheKey) {
    struct Case {
        HotKeyCombo combo;
        QString shown;
    };
    // The text order is fixed and does not follow the flags: command with shift reads
    // "Shift+Super". The mask 0x1B00 is all four, 0x1000 + 0x800 + 0x200 + 0x100. A code without a
    // name, such as 65, appears as its number.
    const Case cases[] = {
        {HotKeyCombo::defaultCombo(), "Ctrl+Alt+Super+A"},
        {{36, HotKeyCombo::command | HotKeyCombo::shift}, "Shift+Super+Return"},
        {{65, HotKeyCombo::control}, "Ctrl+Key 65"},
        {{123, 0x1B00}, "Ctrl+Alt+Shift+Super+←"},
        {{42, HotKeyCombo::option}, "Alt+\\"},
        {{50, HotKeyCombo::control | HotKeyCombo::command}, "Ctrl+Super+`"},
        {{51, HotKeyCombo::option | HotKeyCombo::shift}, "Alt+Shift+Backspace"},
        {{40, HotKeyCombo::control | HotKeyCombo::option}, "Ctrl+Alt+K"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.combo.display(), c.shown) << c.shown.toStdString();
}

TEST(HotKeyDisplay, namesTheSixtyEightKnownCodesAndNumbersEveryOther) {
    // Every code from 0 to 127 in order, named or numbered.
    QStringList names;
    for (quint32 code = 0; code < 128; ++code) names << HotKeyCombo::keyName(code);
    // The position in this list is the key code, from 0 for A to 53 for Esc, so an entry left out
    // would shift all that follow. Codes 10 and 52 have no name and hold their places as numbers.
    // The order is not regular: 6 comes before 5, and 9 before 7.
    const QStringList named{
        "A", "S", "D", "F", "H", "G", "Z", "X", "C", "V", "Key 10", "B", "Q", "W", "E", "R", "Y", "T", "1", "2",
        "3", "4", "6", "5", "=", "9", "7", "-", "8", "0", "]", "O", "U", "[", "I", "P", "Return", "L", "J", "'",
        "K", ";", "\\", ",", "/", "N", "M", ".", "Tab", "Space", "`", "Backspace", "Key 52", "Esc"};
    EXPECT_EQ(names.mid(0, named.size()), named);
    const QList<std::pair<quint32, QString>> functionAndArrows{
        {96, "F5"},  {97, "F6"},   {98, "F7"},   {99, "F3"},   {100, "F8"}, {101, "F9"}, {103, "F11"},
        {109, "F10"}, {111, "F12"}, {118, "F4"}, {120, "F2"}, {122, "F1"}, {123, "←"},  {124, "→"},
        {125, "↓"},   {126, "↑"}};
    for (const auto& [code, name] : functionAndArrows) EXPECT_EQ(names.at(code), name) << code;
    // The pattern keeps names that are not of the form "Key" and a number. The first list has 52
    // of them and the second 16, together 68, so a name added to another code below 128 is noticed
    // here although neither list mentions it.
    EXPECT_EQ(names.filter(QRegularExpression("^(?!Key \\d+$)")).size(), 68);
    EXPECT_EQ(HotKeyCombo::keyName(65), "Key 65");
    EXPECT_EQ(HotKeyCombo::keyName(117), "Key 117");
    // The value is above the signed 32-bit maximum of 2147483647, so formatting it as a signed
    // number would print a negative one.
    EXPECT_EQ(HotKeyCombo::keyName(4'000'000'000u), "Key 4000000000");
}

TEST(HotKeyDisplay, aKeyPressGivesTheModifierMaskOfTheFourModifiersOnly) {
    struct Case {
        Qt::KeyboardModifiers flags;
        quint32 mask;
    };
    // Qt's Meta stands for command here and its Control for control. Control with Alt is 0x1000 +
    // 0x800 = 6144. The keypad and group switch flags add nothing, so a keypad press has the same
    // mask as one on the main keys.
    const Case cases[] = {
        {Qt::MetaModifier, HotKeyCombo::command},
        {Qt::ShiftModifier, HotKeyCombo::shift},
        {Qt::AltModifier, HotKeyCombo::option},
        {Qt::ControlModifier, HotKeyCombo::control},
        {Qt::ControlModifier | Qt::AltModifier, 6144},
        {Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, 0x1B00},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier, 0},
        {Qt::NoModifier, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HotKeyCombo::carbonModifiers(c.flags), c.mask) << c.mask;
}

// The code is optional because 0 is a real one, the letter A. Callers must ask whether a value is
// present, not whether it is non-zero.
TEST(HotKeyKeyMapping, findsTheStoredCodeOfTheKeyBehindAQtKeyPress) {
    struct Case {
        const char* name;
        int qtKey;
        bool keypad;
        std::optional<quint32> code;
    };
    // Qt reports the character after Shift, so "!" has to lead back to the 1 key (18), "?" to the
    // slash key (44) and "+" to the "=" key (24). The keypad flag then separates keys that share a
    // Qt value: 1 is 18 or 83, plus is 24 or 69. Page Down gives 121 although that code has no
    // display name. A modifier alone, a media key and an unknown key give none.
    const Case cases[] = {
        {"letter", Qt::Key_A, false, 0},
        {"K", Qt::Key_K, false, 40},
        {"digit", Qt::Key_1, false, 18},
        {"shifted digit", Qt::Key_Exclam, false, 18},
        {"shifted punctuation", Qt::Key_Question, false, 44},
        {"shift-tab", Qt::Key_Backtab, false, 48},
        {"backspace", Qt::Key_Backspace, false, 51},
        {"escape", Qt::Key_Escape, false, 53},
        {"arrow", Qt::Key_Up, false, 126},
        {"function key", Qt::Key_F12, false, 111},
        {"unnamed key", Qt::Key_PageDown, false, 121},
        {"keypad digit", Qt::Key_1, true, 83},
        {"plus on the main keys is shifted =", Qt::Key_Plus, false, 24},
        {"plus on the keypad", Qt::Key_Plus, true, 69},
        {"keypad Home without Num Lock", Qt::Key_Home, true, 115},
        {"Enter reported without the keypad flag", Qt::Key_Enter, false, 76},
        {"modifier alone", Qt::Key_Control, false, std::nullopt},
        {"media key", Qt::Key_VolumeUp, false, std::nullopt},
        {"unknown", Qt::Key_unknown, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HotKeyKeys::codeForQtKey(c.qtKey, c.keypad), c.code) << c.name;
}

}  // namespace
