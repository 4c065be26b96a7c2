// The table from stored key codes to X key symbols, and the modifier bits.
#include "platform/x11/x11_key_symbols.h"

#include <X11/keysym.h>

#include "models/settings/hot_key_combo.h"

namespace {

// Translates a stored hot key into X terms: its key code into a key symbol through a fixed table,
// and its modifier mask into X state bits. Both functions work on their arguments alone, without a
// connection or shared state, so they can be called in any order. The symbol still has to be
// looked up in the keyboard mapping before a key can be grabbed.
struct SymbolRow {
    quint32 keyCode;
    xcb_keysym_t symbol;
};

// Each row pairs a code with its symbol because the codes are not in the order of the symbols and
// have gaps. Code 0 is the letter A, so zero must not be used to mean no key. Keypad keys have
// symbols of their own: 29 gives XK_0 but 82 gives XK_KP_0.
constexpr std::array symbolRows{
    // Letters.
    SymbolRow{0, XK_a}, SymbolRow{11, XK_b}, SymbolRow{8, XK_c}, SymbolRow{2, XK_d}, SymbolRow{14, XK_e},
    SymbolRow{3, XK_f}, SymbolRow{5, XK_g}, SymbolRow{4, XK_h}, SymbolRow{34, XK_i}, SymbolRow{38, XK_j},
    SymbolRow{40, XK_k}, SymbolRow{37, XK_l}, SymbolRow{46, XK_m}, SymbolRow{45, XK_n}, SymbolRow{31, XK_o},
    SymbolRow{35, XK_p}, SymbolRow{12, XK_q}, SymbolRow{15, XK_r}, SymbolRow{1, XK_s}, SymbolRow{17, XK_t},
    SymbolRow{32, XK_u}, SymbolRow{9, XK_v}, SymbolRow{13, XK_w}, SymbolRow{7, XK_x}, SymbolRow{16, XK_y},
    SymbolRow{6, XK_z},
    // Digits.
    SymbolRow{29, XK_0}, SymbolRow{18, XK_1}, SymbolRow{19, XK_2}, SymbolRow{20, XK_3}, SymbolRow{21, XK_4},
    SymbolRow{23, XK_5}, SymbolRow{22, XK_6}, SymbolRow{26, XK_7}, SymbolRow{28, XK_8}, SymbolRow{25, XK_9},
    // Named keys.
    SymbolRow{49, XK_space}, SymbolRow{36, XK_Return}, SymbolRow{48, XK_Tab}, SymbolRow{53, XK_Escape},
    SymbolRow{51, XK_BackSpace}, SymbolRow{117, XK_Delete}, SymbolRow{115, XK_Home}, SymbolRow{119, XK_End},
    SymbolRow{116, XK_Prior}, SymbolRow{121, XK_Next}, SymbolRow{114, XK_Insert},
    // Arrows.
    SymbolRow{123, XK_Left}, SymbolRow{124, XK_Right}, SymbolRow{125, XK_Down}, SymbolRow{126, XK_Up},
    // Function keys.
    SymbolRow{122, XK_F1}, SymbolRow{120, XK_F2}, SymbolRow{99, XK_F3}, SymbolRow{118, XK_F4}, SymbolRow{96, XK_F5},
    SymbolRow{97, XK_F6}, SymbolRow{98, XK_F7}, SymbolRow{100, XK_F8}, SymbolRow{101, XK_F9}, SymbolRow{109, XK_F10},
    SymbolRow{103, XK_F11}, SymbolRow{111, XK_F12}, SymbolRow{105, XK_F13}, SymbolRow{107, XK_F14},
    SymbolRow{113, XK_F15}, SymbolRow{106, XK_F16}, SymbolRow{64, XK_F17}, SymbolRow{79, XK_F18},
    SymbolRow{80, XK_F19}, SymbolRow{90, XK_F20},
    // Punctuation.
    SymbolRow{27, XK_minus}, SymbolRow{24, XK_equal}, SymbolRow{33, XK_bracketleft}, SymbolRow{30, XK_bracketright},
    SymbolRow{42, XK_backslash}, SymbolRow{41, XK_semicolon}, SymbolRow{39, XK_apostrophe}, SymbolRow{43, XK_comma},
    SymbolRow{47, XK_period}, SymbolRow{44, XK_slash}, SymbolRow{50, XK_grave},
    // The numeric keypad.
    SymbolRow{82, XK_KP_0}, SymbolRow{83, XK_KP_1}, SymbolRow{84, XK_KP_2}, SymbolRow{85, XK_KP_3},
    SymbolRow{86, XK_KP_4}, SymbolRow{87, XK_KP_5}, SymbolRow{88, XK_KP_6}, SymbolRow{89, XK_KP_7},
    SymbolRow{91, XK_KP_8}, SymbolRow{92, XK_KP_9}, SymbolRow{65, XK_KP_Decimal}, SymbolRow{67, XK_KP_Multiply},
    SymbolRow{69, XK_KP_Add}, SymbolRow{75, XK_KP_Divide}, SymbolRow{76, XK_KP_Enter}, SymbolRow{78, XK_KP_Subtract},
    SymbolRow{81, XK_KP_Equal},
};

}  // namespace

// Searches from the top, so the first row would win if a code stood in two. 49 gives XK_space; 10
// is in no row and gives nothing.
std::optional<xcb_keysym_t> X11KeySymbols::keySymbol(quint32 keyCode) {
    for (const SymbolRow& row : symbolRows)
        if (row.keyCode == keyCode) return row.symbol;
    return std::nullopt;
}

// Tests each modifier on its own, since the stored bits and the X bits are separate sets. Command
// with Shift gives 64 | 1 = 65. Bits other than these four are dropped, and a mask with none of
// them gives 0; the lock states are not added here.
uint16_t X11KeySymbols::modifierBits(quint32 hotKeyModifiers) {
    uint16_t bits = 0;
    if (hotKeyModifiers & HotKeyCombo::shift) bits |= XCB_MOD_MASK_SHIFT;
    if (hotKeyModifiers & HotKeyCombo::control) bits |= XCB_MOD_MASK_CONTROL;
    if (hotKeyModifiers & HotKeyCombo::option) bits |= XCB_MOD_MASK_1;
    if (hotKeyModifiers & HotKeyCombo::command) bits |= XCB_MOD_MASK_4;
    return bits;
}
