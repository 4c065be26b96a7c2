#pragma once
// The keyboard focus on an X11 display: the process whose window (or a window inside it) the
// server gives the typed keys to, read fresh on every question.

#include <memory>

#include "platform/other_apps/keyboard_focus.h"
#include "platform/x11/x11_client_windows.h"

class X11KeyboardFocus final : public KeyboardFocus {
public:
    // `connection` must outlive this object.
    explicit X11KeyboardFocus(xcb_connection_t* connection) : windows_(connection) {}
    std::optional<ProcessID> focusedWindowProcess() const override { return windows_.focusedWindowProcess(); }

private:
    X11ClientWindows windows_;
};

// The X11 focus on Qt's own connection; null on any other display.
std::unique_ptr<KeyboardFocus> makeKeyboardFocus();
