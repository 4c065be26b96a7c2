#pragma once
// What a stored hot key means to an X server: the key symbol of each stored key code (the symbol a
// US keyboard's key types without Shift) and the modifier bits of each modifier. The key codes the
// X server uses differ by keyboard and layout, so a grab looks the symbol up in the live keyboard
// mapping.

#include <QtGlobal>
#include <array>
#include <optional>
#include <xcb/xproto.h>

namespace X11KeySymbols {

// The modifiers a hot key can hold, as X state bits: Shift, Control, Alt (Mod1) and Super (Mod4,
// where a Mac keyboard has Command). Any other bit of a press does not make it another hot key.
inline constexpr uint16_t hotKeyModifierBits =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Nothing for a code that names no key the table knows.
std::optional<xcb_keysym_t> keySymbol(quint32 keyCode);

// The X state bits of a hot key modifier mask (command → Mod4, option → Mod1).
uint16_t modifierBits(quint32 hotKeyModifiers);

// The lock states a grab must cover so that the hot key works with Caps Lock or Num Lock (Mod2)
// on: none, Caps Lock, Num Lock, both.
inline constexpr std::array<uint16_t, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

}  // namespace X11KeySymbols
