#pragma once
// Which process owns the window that holds the keyboard focus: typed keys land there, so the jump
// types into another application only while that application's own window has the focus.

#include <optional>

#include "platform/system/process_table.h"

class KeyboardFocus {
public:
    virtual ~KeyboardFocus() = default;
    // None when no window holds the focus or its owner cannot be told.
    virtual std::optional<ProcessID> focusedWindowProcess() const = 0;
};
