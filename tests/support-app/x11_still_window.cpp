// Asking a window's client and the window manager in rounds until the window stays still.
#include "support-app/x11_still_window.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "support-app/x11_properties.h"

namespace {

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t first,
                                         std::uint32_t second, std::uint32_t third) {
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    return message;
}

template <typename Notice>
xcb_window_t noticeWindow(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Notice&>(event).window;
}

// The window an event tells of, for those that tell of a window's place, size, mapping or
// properties; none for the rest.
xcb_window_t windowToldOf(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: return noticeWindow<xcb_configure_notify_event_t>(event);
    case XCB_PROPERTY_NOTIFY: return noticeWindow<xcb_property_notify_event_t>(event);
    case XCB_MAP_NOTIFY: return noticeWindow<xcb_map_notify_event_t>(event);
    case XCB_UNMAP_NOTIFY: return noticeWindow<xcb_unmap_notify_event_t>(event);
    case XCB_REPARENT_NOTIFY: return noticeWindow<xcb_reparent_notify_event_t>(event);
    default: return XCB_NONE;
    }
}

}  // namespace

X11StillWindow::X11StillWindow(xcb_connection_t* connection, xcb_window_t window)
    : connection_(connection), window_(window) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    protocols_ = x11Atom(connection, "WM_PROTOCOLS");
    ping_ = x11Atom(connection, "_NET_WM_PING");
    requestFrameExtents_ = x11Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    frameExtents_ = x11Atom(connection, "_NET_FRAME_EXTENTS");
    // The client's answers to a ping come to the root window; its frame's changes are the root's.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &rootEvents);
    const std::uint32_t windowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &windowEvents);
    // A window of the test's own, never mapped, whose frame extents the window manager is asked for.
    probe_ = xcb_generate_id(connection);
    const std::uint32_t probeEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &probeEvents);
    xcb_flush(connection);
}

X11StillWindow::~X11StillWindow() {
    xcb_destroy_window(connection_, probe_);
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &none);
    xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &none);
    xcb_flush(connection_);
}

bool X11StillWindow::waitUntilStill(const QDeadlineTimer& deadline) {
    for (;;) {
        changed_ = false;
        frame_ = frame();
        // The client answers twice, so that what its first answer's turn queued (the resize a
        // configure notice makes) has run too; the window manager then answers every request the
        // client made before, and the client what the window manager did about them.
        for (bool (X11StillWindow::*ask)(const QDeadlineTimer&) :
             {&X11StillWindow::clientAnswers, &X11StillWindow::clientAnswers, &X11StillWindow::windowManagerAnswers,
              &X11StillWindow::clientAnswers, &X11StillWindow::clientAnswers})
            if (!(this->*ask)(deadline)) return false;
        if (!changed_) return true;
    }
}

// A _NET_WM_PING, which the client answers from its event loop once it has handled every event
// the server queued for it before.
bool X11StillWindow::clientAnswers(const QDeadlineTimer& deadline) {
    const std::uint32_t token = ++pings_;
    const xcb_client_message_event_t ping = clientMessage(window_, protocols_, ping_, token, window_);
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    xcb_flush(connection_);
    return awaitEvent(deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto& answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
        return answer.window == root_ && answer.type == protocols_ && answer.data.data32[0] == ping_ &&
               answer.data.data32[1] == token;
    });
}

// A _NET_REQUEST_FRAME_EXTENTS for the probe, which the window manager answers by setting the
// probe's _NET_FRAME_EXTENTS once it has handled the requests that came before.
bool X11StillWindow::windowManagerAnswers(const QDeadlineTimer& deadline) {
    xcb_delete_property(connection_, probe_, frameExtents_);
    const xcb_client_message_event_t request = clientMessage(probe_, requestFrameExtents_, 0, 0, 0);
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
    return awaitEvent(deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notice.window == probe_ && notice.atom == frameExtents_ && notice.state == XCB_PROPERTY_NEW_VALUE;
    });
}

template <typename Match>
bool X11StillWindow::awaitEvent(const QDeadlineTimer& deadline, Match matches) {
    for (;;) {
        bool matched = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            note(*event);
            matched = matched || matches(*event);
            std::free(event);
        }
        if (matched) return true;
        if (xcb_connection_has_error(connection_) || deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void X11StillWindow::note(const xcb_generic_event_t& event) {
    const xcb_window_t about = windowToldOf(event);
    if (about != XCB_NONE && (about == window_ || about == frame_)) changed_ = true;
}

// The window's child of the root: the frame the window manager made around it, or the window.
xcb_window_t X11StillWindow::frame() const {
    xcb_window_t window = window_;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!tree) return window;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_NONE) return window;
        window = parent;
    }
}
