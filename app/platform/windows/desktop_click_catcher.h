#pragma once
// Under XWayland a press on the compositor's own desktop (GNOME's shell keeps no window there)
// reaches no X window, so the outside-click watch never hears it. While the watch is installed, a
// clear window of the desktop's type, which window managers keep under every other window, covers
// each X screen, so that such a press lands on an X window that is none of the application's. Not
// where a program keeps a desktop window of its own (a desktop-icons window, say): that one takes
// the press.

#include <memory>
#include <vector>
#include <xcb/xcb.h>

class DesktopClickCatcher {
public:
    // Shown on every X screen that has a visual with an alpha channel; null where a program
    // already lists a desktop window. `connection` must outlive the catcher.
    static std::unique_ptr<DesktopClickCatcher> showWhereNoDesktopWindow(xcb_connection_t* connection);
    // Takes the windows down again.
    ~DesktopClickCatcher();

private:
    explicit DesktopClickCatcher(xcb_connection_t* connection) : connection_(connection) {}
    void showOn(const xcb_screen_t& screen);

    xcb_connection_t* connection_;
    struct Shown {
        xcb_window_t window;
        xcb_colormap_t colormap;
    };
    std::vector<Shown> shown_;
};
