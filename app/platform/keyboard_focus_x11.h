#pragma once
// The keyboard focus on an X server: the window that holds the input focus, and the process that
// owns it by the _NET_WM_PID its client set on it or on one of its ancestors.

#include <xcb/xcb.h>

#include "platform/keyboard_focus.h"

class X11KeyboardFocus final : public KeyboardFocus {
public:
    explicit X11KeyboardFocus(xcb_connection_t* connection);
    std::optional<ProcessID> focusedWindowProcess() const override;

private:
    std::optional<ProcessID> windowProcess(xcb_window_t window) const;

    xcb_connection_t* connection_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};
