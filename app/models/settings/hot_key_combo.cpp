// The validity rule of a hot key combination, its text, and its reading from and writing to the
// preferences.
#include "models/settings/hot_key_combo.h"

#include "models/settings/hot_key_keys.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

constexpr quint32 requiredModifiers = HotKeyCombo::command | HotKeyCombo::option | HotKeyCombo::control;
constexpr quint32 allModifiers = requiredModifiers | HotKeyCombo::shift;

// Clamps before the cast, which alone would wrap: 4294967296 would become 0, the code of the A
// key. Negative numbers become 0.
quint32 clampedToUnsigned32(qint64 value) {
    return static_cast<quint32>(std::clamp<qint64>(value, 0, std::numeric_limits<quint32>::max()));
}

}  // namespace

std::optional<HotKeyCombo> HotKeyCombo::make(quint32 keyCode, quint32 modifiers) {
    // Tested before the mask is trimmed, so stray bits cannot satisfy the rule: 0x200 is refused,
    // while 0x10100 passes through its 0x100 bit and is kept as 0x100.
    if ((modifiers & requiredModifiers) == 0) return std::nullopt;
    return HotKeyCombo{keyCode, modifiers & allModifiers};
}

HotKeyCombo HotKeyCombo::defaultCombo() {
    return HotKeyCombo{0, control | option | command};
}

quint32 HotKeyCombo::carbonModifiers(Qt::KeyboardModifiers flags) {
    quint32 mask = 0;
    if (flags.testFlag(Qt::MetaModifier)) mask |= command;
    if (flags.testFlag(Qt::ShiftModifier)) mask |= shift;
    if (flags.testFlag(Qt::AltModifier)) mask |= option;
    if (flags.testFlag(Qt::ControlModifier)) mask |= control;
    return mask;
}

QString HotKeyCombo::keyName(quint32 keyCode) {
    return HotKeyKeys::name(keyCode);
}

QString HotKeyCombo::display() const {
    // The Linux desktops' notation: the stored Command bit is the Super key that fires it.
    QStringList parts;
    if (modifiers & control) parts << QStringLiteral("Ctrl");
    if (modifiers & option) parts << QStringLiteral("Alt");
    if (modifiers & shift) parts << QStringLiteral("Shift");
    if (modifiers & command) parts << QStringLiteral("Super");
    parts << keyName(keyCode);
    return parts.join(QLatin1Char('+'));
}

std::optional<HotKeyCombo> HotKeyCombo::load(const PreferencesStore& store) {
    // An absent switch counts as on, so a store that holds only a key code and modifiers still
    // loads. An explicit off wins over any stored numbers, which is why save can leave them in
    // place.
    if (store.contains(enabledKey) && !store.boolValue(enabledKey)) return std::nullopt;
    if (!store.contains(keyCodeKey)) return defaultCombo();
    // When the stored modifiers are refused, the default replaces the key code as well, not just
    // the modifiers.
    return make(clampedToUnsigned32(store.integerValue(keyCodeKey)), clampedToUnsigned32(store.integerValue(modifiersKey)))
        .value_or(defaultCombo());
}

// Writes the combination unchecked: one built without make and lacking a required modifier would
// be stored, but load would then return the default.
void HotKeyCombo::save(const std::optional<HotKeyCombo>& combo, PreferencesStore& store) {
    store.setBool(enabledKey, combo.has_value());
    if (!combo) return;
    store.setInteger(keyCodeKey, combo->keyCode);
    store.setInteger(modifiersKey, combo->modifiers);
}
