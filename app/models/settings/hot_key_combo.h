#pragma once
// The key combination of the global hot key that opens the Activity window, and how it is kept in
// the preferences. The modifier bits keep the values the stored preferences have always used.

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <optional>

#include "models/storage/preferences_store.h"

struct HotKeyCombo {
    static constexpr quint32 command = 0x100;
    static constexpr quint32 shift = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 control = 0x1000;

    static inline const QString keyCodeKey = QStringLiteral("activityHotKey.keyCode");
    static inline const QString modifiersKey = QStringLiteral("activityHotKey.modifiers");
    static inline const QString enabledKey = QStringLiteral("activityHotKey.enabled");

    quint32 keyCode = 0;
    quint32 modifiers = 0;

    // Nothing unless the mask holds Command, Option or Control (Shift alone is never enough); the
    // combination keeps only the four modifier bits.
    static std::optional<HotKeyCombo> make(quint32 keyCode, quint32 modifiers);
    // Key code 0 (A) with Control, Option and Command.
    static HotKeyCombo defaultCombo();

    // The modifier mask of a key press: Meta (the Super key, where a Mac has Command) is command,
    // Alt is option; Caps Lock, Num Lock and the keypad flag are ignored.
    static quint32 carbonModifiers(Qt::KeyboardModifiers flags);
    // The name of a key code ("A", "Return", "Key 65"); see HotKeyKeys.
    static QString keyName(quint32 keyCode);
    // The modifiers in the fixed order Ctrl, Alt, Shift, Super, then the key's name, joined by "+":
    // "Ctrl+Alt+Super+A".
    QString display() const;

    // Nothing when the hot key was switched off; the stored combination when one is stored, or the
    // default when it is not usable; the default when none is stored. Never fails, writes nothing.
    static std::optional<HotKeyCombo> load(const PreferencesStore& store);
    // Records whether a combination is given and, for one, its key code and modifiers; switching
    // off keeps the stored numbers.
    static void save(const std::optional<HotKeyCombo>& combo, PreferencesStore& store);

    bool operator==(const HotKeyCombo&) const = default;
};
