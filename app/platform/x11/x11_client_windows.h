#pragma once
// The top-level windows of an X11 desktop as its window manager lists them, with what the jump
// needs of each: the process that owns it, its window class and whether it is minimised; and the
// one way the jump asks for a window to come forward, the _NET_ACTIVE_WINDOW request.

#include <QList>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

#include "platform/system/process_table.h"

struct X11ClientWindow {
    xcb_window_t window = XCB_NONE;
    ProcessID pid = 0;
    // The class half of WM_CLASS; empty when the window has none.
    QString windowClass;
    bool minimised = false;
};

class X11ClientWindows {
public:
    // `connection` must outlive this object.
    explicit X11ClientWindows(xcb_connection_t* connection);

    // The windows that name their process (_NET_WM_PID), bottom of the stack first. They come from
    // the window manager's client list (its stacking order when it keeps one); without a window
    // manager, from the viewable children of the root windows, which the server stacks the same way.
    QList<X11ClientWindow> windows() const;
    // The window the window manager says is active; none without one.
    std::optional<xcb_window_t> activeWindow() const;
    // The process that owns a window; none when the window names none.
    std::optional<ProcessID> windowProcess(xcb_window_t window) const;
    // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
    QString windowTitle(xcb_window_t window) const;
    // The owner of the window that holds the keyboard focus: the focus window or the nearest
    // window above it that names its process; none when the focus is on no window (or follows
    // the pointer) or no window up to the root names one.
    std::optional<ProcessID> focusedWindowProcess() const;
    // Asks the window manager to bring the window forward, restoring it when minimised, as a pager
    // does on the user's behalf (source 2, so focus-stealing prevention lets it through). False
    // when the server refused the message.
    bool requestActivation(xcb_window_t window) const;

private:
    QList<xcb_window_t> rootWindows() const;
    // The windows the window manager lists under this root, bottom first; none without one.
    std::optional<QList<xcb_window_t>> managedWindows(xcb_window_t root) const;
    QList<xcb_window_t> viewableChildren(xcb_window_t root) const;

    xcb_connection_t* connection_;
    xcb_atom_t clientListStacking_ = XCB_NONE;
    xcb_atom_t clientList_ = XCB_NONE;
    xcb_atom_t activeWindow_ = XCB_NONE;
    xcb_atom_t windowProcess_ = XCB_NONE;
    xcb_atom_t windowState_ = XCB_NONE;
    xcb_atom_t netWindowState_ = XCB_NONE;
    xcb_atom_t netWindowStateHidden_ = XCB_NONE;
    xcb_atom_t netWindowName_ = XCB_NONE;
    xcb_atom_t utf8String_ = XCB_NONE;
};
