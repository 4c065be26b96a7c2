#pragma once
// The keys a global hot key can use. A key is stored under the code the preferences have always
// held for it, which numbers the keys by their place on a US keyboard (0 is A, 36 is Return); this
// table names those codes and finds the code of a key the user presses.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace HotKeyKeys {

// The key's short name ("A", "Space", "←", "F5"), or "Key " and the code for a key without one.
QString name(quint32 keyCode);

// The stored code of the key behind a Qt key press: `qtKey` is QKeyEvent::key(), `keypad` whether
// the press came from the numeric keypad. Shifted symbols of a US keyboard count as their key
// (Shift-1 gives "!", which is key 18), so the code does not depend on Shift. Nothing for a key
// the hot key cannot use (modifier keys alone, media keys).
std::optional<quint32> codeForQtKey(int qtKey, bool keypad);

}  // namespace HotKeyKeys
