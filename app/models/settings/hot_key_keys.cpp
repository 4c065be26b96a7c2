// The table of hot key keys: stored code, display name, and the Qt keys that stand for the key.
#include "models/settings/hot_key_keys.h"

#include <Qt>
#include <array>

namespace {

struct KeyRow {
    quint32 code;
    // Null for keys that show as "Key <code>".
    const char* name;
    int qtKey;
    // What Qt reports for the key with Shift held on a US layout; 0 when that is qtKey itself.
    int shiftedQtKey = 0;
    bool keypad = false;
};

constexpr std::array keyRows{
    // Letters: Qt reports the capital letter with or without Shift.
    KeyRow{0, "A", Qt::Key_A}, KeyRow{11, "B", Qt::Key_B}, KeyRow{8, "C", Qt::Key_C}, KeyRow{2, "D", Qt::Key_D},
    KeyRow{14, "E", Qt::Key_E}, KeyRow{3, "F", Qt::Key_F}, KeyRow{5, "G", Qt::Key_G}, KeyRow{4, "H", Qt::Key_H},
    KeyRow{34, "I", Qt::Key_I}, KeyRow{38, "J", Qt::Key_J}, KeyRow{40, "K", Qt::Key_K}, KeyRow{37, "L", Qt::Key_L},
    KeyRow{46, "M", Qt::Key_M}, KeyRow{45, "N", Qt::Key_N}, KeyRow{31, "O", Qt::Key_O}, KeyRow{35, "P", Qt::Key_P},
    KeyRow{12, "Q", Qt::Key_Q}, KeyRow{15, "R", Qt::Key_R}, KeyRow{1, "S", Qt::Key_S}, KeyRow{17, "T", Qt::Key_T},
    KeyRow{32, "U", Qt::Key_U}, KeyRow{9, "V", Qt::Key_V}, KeyRow{13, "W", Qt::Key_W}, KeyRow{7, "X", Qt::Key_X},
    KeyRow{16, "Y", Qt::Key_Y}, KeyRow{6, "Z", Qt::Key_Z},
    // Digits.
    KeyRow{29, "0", Qt::Key_0, Qt::Key_ParenRight}, KeyRow{18, "1", Qt::Key_1, Qt::Key_Exclam},
    KeyRow{19, "2", Qt::Key_2, Qt::Key_At}, KeyRow{20, "3", Qt::Key_3, Qt::Key_NumberSign},
    KeyRow{21, "4", Qt::Key_4, Qt::Key_Dollar}, KeyRow{23, "5", Qt::Key_5, Qt::Key_Percent},
    KeyRow{22, "6", Qt::Key_6, Qt::Key_AsciiCircum}, KeyRow{26, "7", Qt::Key_7, Qt::Key_Ampersand},
    KeyRow{28, "8", Qt::Key_8, Qt::Key_Asterisk}, KeyRow{25, "9", Qt::Key_9, Qt::Key_ParenLeft},
    // Named keys, as PC keyboards label them.
    KeyRow{49, "Space", Qt::Key_Space}, KeyRow{36, "Return", Qt::Key_Return},
    KeyRow{48, "Tab", Qt::Key_Tab, Qt::Key_Backtab},
    KeyRow{53, "Esc", Qt::Key_Escape}, KeyRow{51, "Backspace", Qt::Key_Backspace},
    // Arrows.
    KeyRow{123, "←", Qt::Key_Left}, KeyRow{124, "→", Qt::Key_Right}, KeyRow{125, "↓", Qt::Key_Down},
    KeyRow{126, "↑", Qt::Key_Up},
    // Function keys.
    KeyRow{122, "F1", Qt::Key_F1}, KeyRow{120, "F2", Qt::Key_F2}, KeyRow{99, "F3", Qt::Key_F3},
    KeyRow{118, "F4", Qt::Key_F4}, KeyRow{96, "F5", Qt::Key_F5}, KeyRow{97, "F6", Qt::Key_F6},
    KeyRow{98, "F7", Qt::Key_F7}, KeyRow{100, "F8", Qt::Key_F8}, KeyRow{101, "F9", Qt::Key_F9},
    KeyRow{109, "F10", Qt::Key_F10}, KeyRow{103, "F11", Qt::Key_F11}, KeyRow{111, "F12", Qt::Key_F12},
    // Punctuation.
    KeyRow{27, "-", Qt::Key_Minus, Qt::Key_Underscore}, KeyRow{24, "=", Qt::Key_Equal, Qt::Key_Plus},
    KeyRow{33, "[", Qt::Key_BracketLeft, Qt::Key_BraceLeft}, KeyRow{30, "]", Qt::Key_BracketRight, Qt::Key_BraceRight},
    KeyRow{42, "\\", Qt::Key_Backslash, Qt::Key_Bar}, KeyRow{41, ";", Qt::Key_Semicolon, Qt::Key_Colon},
    KeyRow{39, "'", Qt::Key_Apostrophe, Qt::Key_QuoteDbl}, KeyRow{43, ",", Qt::Key_Comma, Qt::Key_Less},
    KeyRow{47, ".", Qt::Key_Period, Qt::Key_Greater}, KeyRow{44, "/", Qt::Key_Slash, Qt::Key_Question},
    KeyRow{50, "`", Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    // Keys without a short name: they can be recorded and show as "Key <code>".
    KeyRow{117, nullptr, Qt::Key_Delete}, KeyRow{115, nullptr, Qt::Key_Home}, KeyRow{119, nullptr, Qt::Key_End},
    KeyRow{116, nullptr, Qt::Key_PageUp}, KeyRow{121, nullptr, Qt::Key_PageDown}, KeyRow{114, nullptr, Qt::Key_Insert},
    KeyRow{105, nullptr, Qt::Key_F13}, KeyRow{107, nullptr, Qt::Key_F14}, KeyRow{113, nullptr, Qt::Key_F15},
    KeyRow{106, nullptr, Qt::Key_F16}, KeyRow{64, nullptr, Qt::Key_F17}, KeyRow{79, nullptr, Qt::Key_F18},
    KeyRow{80, nullptr, Qt::Key_F19}, KeyRow{90, nullptr, Qt::Key_F20},
    // The numeric keypad, told apart from the main keys by the keypad flag of the press.
    KeyRow{82, nullptr, Qt::Key_0, 0, true}, KeyRow{83, nullptr, Qt::Key_1, 0, true},
    KeyRow{84, nullptr, Qt::Key_2, 0, true}, KeyRow{85, nullptr, Qt::Key_3, 0, true},
    KeyRow{86, nullptr, Qt::Key_4, 0, true}, KeyRow{87, nullptr, Qt::Key_5, 0, true},
    KeyRow{88, nullptr, Qt::Key_6, 0, true}, KeyRow{89, nullptr, Qt::Key_7, 0, true},
    KeyRow{91, nullptr, Qt::Key_8, 0, true}, KeyRow{92, nullptr, Qt::Key_9, 0, true},
    KeyRow{65, nullptr, Qt::Key_Period, 0, true}, KeyRow{67, nullptr, Qt::Key_Asterisk, 0, true},
    KeyRow{69, nullptr, Qt::Key_Plus, 0, true}, KeyRow{75, nullptr, Qt::Key_Slash, 0, true},
    KeyRow{76, nullptr, Qt::Key_Enter, 0, true}, KeyRow{78, nullptr, Qt::Key_Minus, 0, true},
    KeyRow{81, nullptr, Qt::Key_Equal, 0, true},
};

}  // namespace

QString HotKeyKeys::name(quint32 keyCode) {
    for (const KeyRow& row : keyRows)
        if (row.code == keyCode && row.name) return QString::fromUtf8(row.name);
    return QStringLiteral("Key ") + QString::number(keyCode);
}

std::optional<quint32> HotKeyKeys::codeForQtKey(int qtKey, bool keypad) {
    // A keypad key whose keypad meaning has no row (Home on the keypad without Num Lock) counts as
    // the main key of the same meaning, and the other way round.
    std::optional<quint32> otherSide;
    for (const KeyRow& row : keyRows) {
        if (row.qtKey != qtKey && (row.shiftedQtKey == 0 || row.shiftedQtKey != qtKey)) continue;
        if (row.keypad == keypad) return row.code;
        if (!otherSide) otherSide = row.code;
    }
    return otherSide;
}
