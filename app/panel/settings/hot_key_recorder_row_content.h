#pragma once
// The decisions of the hot key recorder row: what its field, buttons and accessibility label say
// for the current combination, and what one key press does while the row records.

#include <QString>
#include <Qt>
#include <optional>

#include "models/settings/hot_key_combo.h"
#include "platform/hot_key/hot_key_center.h"

struct HotKeyRecorderRowContent {
    static inline const QString label = QStringLiteral("Open Activity with");
    static inline const QString offTitle = QStringLiteral("Off");
    static inline const QString noGlobalKeysNote =
        QStringLiteral("This desktop does not pass global keys to applications, so no hot key can open Activity here.");


    // "Press keys…" while recording, else the combination's display text or "Off".
    QString fieldText;
    // "Activity hotkey " and the combination's display text, or "Activity hotkey off".
    QString fieldAccessibleName;
    // The field's fill: the foreground colour at this opacity (stronger while recording).
    double fieldFillOpacity = 0.06;
    // "Cancel" while recording, "Record" otherwise.
    QString recordTitle;
    // The "Off" button shows only for a set combination while not recording.
    bool offVisible = false;
    // False where the desktop passes no global keys: the row then shows `desktopNote` alone, with
    // no field and nothing to record.
    bool recordable = true;
    // What the desktop said of the hot key (its dialog, what it bound), or why there is none;
    // empty when it said nothing.
    QString desktopNote;

    bool operator==(const HotKeyRecorderRowContent&) const = default;
};

HotKeyRecorderRowContent hotKeyRecorderRowContent(const std::optional<HotKeyCombo>& combo, bool recording,
                                                  const HotKeyStanding& standing = {});

// What a key press does while the row records.
struct RecorderKeyPress {
    static inline const QString missingModifierNote = QStringLiteral("Add Ctrl, Alt or Super to the key.");
    static inline const QString unusableKeyNote =
        QStringLiteral("This key cannot be used in a hot key; choose another key.");

    enum class Outcome {
        // A modifier key pressed on its own: wait for the key that completes the combination.
        wait,
        // Escape, with or without modifiers: stop, the combination unchanged.
        cancel,
        // Not a combination: show `note` and keep recording.
        refuse,
        // Save and register `combo`, then stop.
        record,
    };

    Outcome outcome = Outcome::wait;
    std::optional<HotKeyCombo> combo;
    QString note;

    bool operator==(const RecorderKeyPress&) const = default;
};

// `qtKey` and `modifiers` as QKeyEvent reports them.
RecorderKeyPress recorderKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);
