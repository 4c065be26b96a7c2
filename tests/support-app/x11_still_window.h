#pragma once
// Waiting, with no clock, until a window on the tests' X server is still: its client and the window
// manager have answered all that was sent before, and a whole round of asking both saw no change
// to the window or to the frame the window manager put around it.

#include <QDeadlineTimer>
#include <cstdint>
#include <xcb/xcb.h>

class X11StillWindow {
public:
    // Follows `window`, a top-level window of another client, over `connection`, which must outlive
    // this object and is used by nothing else meanwhile.
    X11StillWindow(xcb_connection_t* connection, xcb_window_t window);
    ~X11StillWindow();
    X11StillWindow(const X11StillWindow&) = delete;
    X11StillWindow& operator=(const X11StillWindow&) = delete;

    // Asks in rounds, the Qt events of this process handled meanwhile (so that a service the test
    // runs keeps answering), until a round changed nothing; false when the deadline came first.
    bool waitUntilStill(const QDeadlineTimer& deadline);

private:
    bool clientAnswers(const QDeadlineTimer& deadline);
    bool windowManagerAnswers(const QDeadlineTimer& deadline);
    // Reads events until one `matches`, noting any about the window; false at the deadline.
    template <typename Match>
    bool awaitEvent(const QDeadlineTimer& deadline, Match matches);
    void note(const xcb_generic_event_t& event);
    xcb_window_t frame() const;

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t probe_ = XCB_NONE;
    xcb_atom_t protocols_ = XCB_NONE;
    xcb_atom_t ping_ = XCB_NONE;
    xcb_atom_t requestFrameExtents_ = XCB_NONE;
    xcb_atom_t frameExtents_ = XCB_NONE;
    xcb_window_t frame_ = XCB_NONE;
    std::uint32_t pings_ = 0;
    bool changed_ = false;
};
