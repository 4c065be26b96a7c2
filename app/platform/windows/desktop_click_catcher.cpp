// Clear desktop-type windows on each X screen, standing while an outside-click watch is installed.
#include "platform/windows/desktop_click_catcher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_atom.h"

namespace {

// More windows than a desktop keeps; a longer client list is read this far.
constexpr std::uint32_t clientListCap = 1024;
// The types one window names, read this far.
constexpr std::uint32_t windowTypeCap = 16;
// _NET_WM_DESKTOP's value for a window on every workspace.
constexpr std::uint32_t onEveryWorkspace = 0xFFFFFFFF;
// WM_HINTS with only its input field set, to false: the window never takes the keyboard.
constexpr std::uint32_t inputHintFlag = 1;
constexpr std::uint32_t noKeyboardHints[9] = {inputHintFlag, 0, 0, 0, 0, 0, 0, 0, 0};

// Some program's window in a window manager's list says it is the desktop.
bool desktopWindowListed(xcb_connection_t* connection, xcb_atom_t desktopType) {
    const xcb_atom_t clientList = internedX11Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowType = internedX11Atom(connection, "_NET_WM_WINDOW_TYPE");
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        const X11Reply<xcb_get_property_reply_t> list(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, screen.data->root, clientList, XCB_ATOM_WINDOW, 0,
                                                    clientListCap),
                                   nullptr),
            &std::free);
        if (!list || list->format != 32) continue;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
        // Every request first, then every reply: one round trip for the whole list.
        std::vector<xcb_get_property_cookie_t> types;
        types.reserve(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            types.push_back(xcb_get_property(connection, 0, windows[i], windowType, XCB_ATOM_ATOM, 0, windowTypeCap));
        bool found = false;
        for (const xcb_get_property_cookie_t cookie : types) {
            const X11Reply<xcb_get_property_reply_t> type(xcb_get_property_reply(connection, cookie, nullptr),
                                                              &std::free);
            if (found || !type || type->format != 32) continue;
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            const int atomCount = xcb_get_property_value_length(type.get()) / int(sizeof(xcb_atom_t));
            found = std::find(atoms, atoms + atomCount, desktopType) != atoms + atomCount;
        }
        if (found) return true;
    }
    return false;
}

// A true-colour visual of depth 32, whose pixel 0 is clear; none on a server without one.
xcb_visualid_t clearVisual(const xcb_screen_t& screen) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth)) {
        if (depth.data->depth != 32) continue;
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual))
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visual.data->visual_id;
    }
    return XCB_NONE;
}

}  // namespace

std::unique_ptr<DesktopClickCatcher> DesktopClickCatcher::showWhereNoDesktopWindow(xcb_connection_t* connection) {
    const xcb_atom_t desktopType = internedX11Atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    if (desktopType == XCB_ATOM_NONE || desktopWindowListed(connection, desktopType)) return nullptr;
    std::unique_ptr<DesktopClickCatcher> catcher(new DesktopClickCatcher(connection));
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen))
        catcher->showOn(*screen.data);
    xcb_flush(connection);
    return catcher;
}

DesktopClickCatcher::~DesktopClickCatcher() {
    for (const Shown& shown : shown_) {
        xcb_destroy_window(connection_, shown.window);
        xcb_free_colormap(connection_, shown.colormap);
    }
    xcb_flush(connection_);
}

void DesktopClickCatcher::showOn(const xcb_screen_t& screen) {
    const xcb_visualid_t visual = clearVisual(screen);
    if (visual == XCB_NONE) return;
    const Shown shown{xcb_generate_id(connection_), xcb_generate_id(connection_)};
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, shown.colormap, screen.root, visual);
    // Clear background and border; a window of another depth than its parent needs its own colormap.
    const std::uint32_t values[] = {0, 0, shown.colormap};
    xcb_create_window(connection_, 32, shown.window, screen.root, 0, 0, screen.width_in_pixels,
                      screen.height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
    // Read by the window manager when it maps the window: the desktop's type, on every workspace,
    // never given the keyboard.
    const xcb_atom_t windowType = internedX11Atom(connection_, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = internedX11Atom(connection_, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t workspace = internedX11Atom(connection_, "_NET_WM_DESKTOP");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.window, windowType, XCB_ATOM_ATOM, 32, 1,
                        &desktopType);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.window, workspace, XCB_ATOM_CARDINAL, 32, 1,
                        &onEveryWorkspace);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shown.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        9, noKeyboardHints);
    xcb_map_window(connection_, shown.window);
    shown_.push_back(shown);
}
