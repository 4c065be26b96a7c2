#pragma once
// The one system-wide hot key of the application (it opens the Activity window). The model
// decides which combination is wanted; the backend behind this interface registers it.

#include <optional>

#include "models/hot_key_combo.h"

class HotKeyCenter {
public:
    virtual ~HotKeyCenter() = default;
    // Replaces the registered hot key with this combination, or removes it when there is none.
    // A combination the desktop refuses leaves no hot key and is only logged.
    virtual void registerCombo(const std::optional<HotKeyCombo>& combo) = 0;
};
