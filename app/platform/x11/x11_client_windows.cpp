// Reading the window manager's client list and the windows' properties, every request of a pass
// sent before the first answer is awaited, so that a desktop of many windows costs one round trip.
#include "platform/x11/x11_client_windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Lists the application windows of an X11 desktop, answers questions about single windows and asks
// for one to be activated, over a connection the caller owns. The constructor interns the atoms
// that later requests name. windows() gathers the stack from the root windows, sends four property
// requests per window and then takes the answers in the same order; the other readers wait for one
// answer before they send the next request. A missing answer, as from a window closed meanwhile,
// comes out as an empty value and not as an error.
template <typename Reply>
using ClientWindowsReply = std::unique_ptr<Reply, decltype(&std::free)>;

// More windows than any desktop shows; a longer list is read this far.
constexpr std::uint32_t clientWindowsListLimit = 4096;
// WM_CLASS is two short names; 1 KiB is far more than any application writes.
constexpr std::uint32_t clientWindowsClassLimit = 256;
// Counted in 32-bit units, so the first 64 state atoms are read; one further down the list goes
// unseen.
constexpr std::uint32_t clientWindowsStateLimit = 64;
// A title is read this far (in 32-bit units): 4 KiB, far more than a title bar shows.
constexpr std::uint32_t clientWindowsTitleLimit = 1024;
// The ICCCM's WM_STATE value of a minimised (iconic) window.
constexpr std::uint32_t clientWindowsIconicState = 3;
// Deep enough for any toolkit's windows inside a client window.
constexpr int clientWindowsFocusDepth = 16;
// _NET_ACTIVE_WINDOW's source indication of a pager or other tool acting for the user.
constexpr std::uint32_t clientWindowsPagerSource = 2;

// Blocks until the server answers a request already sent. XCB_NONE stands for no answer; a
// property request that names it is refused by the server, so it reads like an absent property.
xcb_atom_t clientWindowsAtomReply(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const ClientWindowsReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                            &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// Only sends; the caller must collect the cookie's answer. The length counts 32-bit units whatever
// the property's format, and a longer property is cut there, not refused. The first 0 leaves the
// property in place after the read.
xcb_get_property_cookie_t clientWindowsRequest(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                               xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(connection, 0, window, property, type, 0, longs);
}

// Waits for one answer and owns it: data read from the reply is valid only while the returned
// pointer lives. Passing no error pointer makes xcb drop an error, so a failed request is simply
// null. A cookie is good for one call.
ClientWindowsReply<xcb_get_property_reply_t> clientWindowsAnswer(xcb_connection_t* connection,
                                                                 xcb_get_property_cookie_t cookie) {
    return {xcb_get_property_reply(connection, cookie, nullptr), &std::free};
}

// The 32-bit values of a property; empty when it is absent or of another format.
QList<std::uint32_t> clientWindowsValues(const xcb_get_property_reply_t* reply) {
    QList<std::uint32_t> values;
    // The server reports format 0 for a property that is not set, so this test also covers
    // absence.
    if (!reply || reply->format != 32) return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // xcb gives the length in bytes: 12 bytes make 3 values.
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int index = 0; index < count; ++index) values.append(data[index]);
    return values;
}

// WM_CLASS holds the instance name and then the class name, each ending in a zero byte (ISO Latin-1).
QString clientWindowsClassName(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    // A copy with a known length, because the property itself need not end in a zero byte.
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    // For "xterm", zero, "XTerm", zero the first zero is at 5, the rest starts at 6, and the
    // result is "XTerm". Without a first zero there is no telling the two names apart, so the
    // class is empty.
    const qsizetype instanceEnd = bytes.indexOf('\0');
    if (instanceEnd < 0) return {};
    const QByteArray rest = bytes.mid(instanceEnd + 1);
    const qsizetype classEnd = rest.indexOf('\0');
    // A class name without its closing zero, for instance one cut at the read limit, is taken to
    // the end of the data.
    return QString::fromLatin1(classEnd < 0 ? rest : rest.left(classEnd));
}

// Shared by the list and the single-window lookup, so both apply the same test to a process
// number.
std::optional<ProcessID> clientWindowsProcess(const xcb_get_property_reply_t* reply) {
    const QList<std::uint32_t> values = clientWindowsValues(reply);
    // Zero and numbers above 2147483647 count as no owner; the range is checked before the
    // conversion to ProcessID.
    if (values.isEmpty() || values.first() == 0 || values.first() > std::uint32_t(INT32_MAX)) return std::nullopt;
    return ProcessID(values.first());
}

}  // namespace

// Costs one round trip for all the atoms: the requests go out together and the answers are awaited
// afterwards. Atoms the server does not know are created, so a valid atom does not show that a
// window manager uses it.
X11ClientWindows::X11ClientWindows(xcb_connection_t* connection) : connection_(connection) {
    const auto intern = [connection](const char* name) {
        return xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t cookies[] = {
        intern("_NET_CLIENT_LIST_STACKING"), intern("_NET_CLIENT_LIST"), intern("_NET_ACTIVE_WINDOW"),
        intern("_NET_WM_PID"), intern("WM_STATE"), intern("_NET_WM_STATE"), intern("_NET_WM_STATE_HIDDEN"),
        intern("_NET_WM_NAME"), intern("UTF8_STRING"),
    };
    // Paired with the cookies by position, so a new atom goes at the same place in both arrays.
    // The loop below counts this array and would read past the cookies if they were fewer.
    xcb_atom_t* atoms[] = {&clientListStacking_, &clientList_, &activeWindow_, &windowProcess_,
                           &windowState_, &netWindowState_, &netWindowStateHidden_,
                           &netWindowName_, &utf8String_};
    for (std::size_t index = 0; index < std::size(atoms); ++index)
        *atoms[index] = clientWindowsAtomReply(connection, cookies[index]);
}

// Windows of several screens follow one another root by root, so the bottom-first order holds
// within a screen, not across them.
QList<X11ClientWindow> X11ClientWindows::windows() const {
    QList<xcb_window_t> stack;
    for (const xcb_window_t root : rootWindows()) {
        // A list that exists but is empty is taken as it is; the children of the root are looked
        // at only when no list can be read.
        if (const std::optional<QList<xcb_window_t>> managed = managedWindows(root))
            stack += *managed;
        else
            stack += viewableChildren(root);
    }
    // The four requests of one window. The entry at an index belongs to the window at the same
    // index of the stack, which is why the stack must not change between the two loops.
    struct Pending {
        xcb_get_property_cookie_t pid, windowClass, state, netState;
    };
    QList<Pending> pending;
    pending.reserve(stack.size());
    for (const xcb_window_t window : stack)
        pending.append({clientWindowsRequest(connection_, window, windowProcess_, XCB_ATOM_CARDINAL, 1),
                        clientWindowsRequest(connection_, window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY,
                                             clientWindowsClassLimit),
                        clientWindowsRequest(connection_, window, windowState_, XCB_GET_PROPERTY_TYPE_ANY, 1),
                        clientWindowsRequest(connection_, window, netWindowState_, XCB_ATOM_ATOM,
                                             clientWindowsStateLimit)});
    QList<X11ClientWindow> found;
    for (qsizetype index = 0; index < stack.size(); ++index) {
        const Pending& cookies = pending.at(index);
        // All four answers are taken before the owner is tested: skipping a window earlier would
        // leave its remaining replies queued in the connection.
        const auto pid = clientWindowsAnswer(connection_, cookies.pid);
        const auto windowClass = clientWindowsAnswer(connection_, cookies.windowClass);
        const auto state = clientWindowsAnswer(connection_, cookies.state);
        const auto netState = clientWindowsAnswer(connection_, cookies.netState);
        const std::optional<ProcessID> owner = clientWindowsProcess(pid.get());
        if (!owner) continue;
        const QList<std::uint32_t> iccmState = clientWindowsValues(state.get());
        // Only the first value of WM_STATE was asked for, and it is the state. Either this or the
        // hidden atom below is enough to call the window minimised, since a window manager may set
        // just one of them.
        const bool iconic = !iccmState.isEmpty() && iccmState.first() == clientWindowsIconicState;
        const bool hidden = netWindowStateHidden_ != XCB_NONE &&
                            clientWindowsValues(netState.get()).contains(netWindowStateHidden_);
        found.append({stack.at(index), *owner, clientWindowsClassName(windowClass.get()), iconic || hidden});
    }
    return found;
}

// Asks the roots in turn and stops at the first that names a window, so each further screen costs
// another round trip.
std::optional<xcb_window_t> X11ClientWindows::activeWindow() const {
    for (const xcb_window_t root : rootWindows()) {
        const auto reply = clientWindowsAnswer(
            connection_, clientWindowsRequest(connection_, root, activeWindow_, XCB_ATOM_WINDOW, 1));
        const QList<std::uint32_t> values = clientWindowsValues(reply.get());
        // A window manager may write zero when no window is active; that root is passed over like
        // one without the property.
        if (!values.isEmpty() && values.first() != XCB_NONE) return xcb_window_t(values.first());
    }
    return std::nullopt;
}

std::optional<ProcessID> X11ClientWindows::windowProcess(xcb_window_t window) const {
    const auto reply = clientWindowsAnswer(
        connection_, clientWindowsRequest(connection_, window, windowProcess_, XCB_ATOM_CARDINAL, 1));
    return clientWindowsProcess(reply.get());
}

// The UTF-8 name is preferred, and one that is set but empty is still the answer; WM_NAME is read
// only when the first is absent or of another type.
QString X11ClientWindows::windowTitle(xcb_window_t window) const {
    if (netWindowName_ != XCB_NONE && utf8String_ != XCB_NONE) {
        const auto reply = clientWindowsAnswer(
            connection_, clientWindowsRequest(connection_, window, netWindowName_, utf8String_, clientWindowsTitleLimit));
        // When the types differ the server sends the real type and no data, so the type must be
        // compared before the bytes are trusted as a title.
        if (reply && reply->format == 8 && reply->type == utf8String_)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    // Asked for as STRING alone, which is Latin-1. A WM_NAME of another type comes back without
    // data and gives an empty title.
    const auto reply = clientWindowsAnswer(
        connection_, clientWindowsRequest(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, clientWindowsTitleLimit));
    if (!reply || reply->format != 8) return {};
    return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
}

// Toolkits may put the focus on an inner window that names no process. If inner window A has none
// and its parent B names 4321, the first round fails on A, moves to B, and the second returns
// 4321.
std::optional<ProcessID> X11ClientWindows::focusedWindowProcess() const {
    const ClientWindowsReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &std::free);
    // None and PointerRoot are special values, not windows, and have no properties or parent to
    // ask for.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
    xcb_window_t window = focus->focus;
    // Bounds the climb to 16 windows, as each round may wait for the server twice.
    for (int depth = 0; depth < clientWindowsFocusDepth; ++depth) {
        if (const std::optional<ProcessID> owner = windowProcess(window)) return owner;
        const ClientWindowsReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
        // Stops below the root, whose properties describe the desktop and not an application. A
        // focus on the root itself has no parent and ends here too.
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) return std::nullopt;
        window = tree->parent;
    }
    return std::nullopt;
}

// Waits for the server twice, for the geometry and for the check of the message. True means the
// server accepted the message; whether the window comes forward is up to the window manager.
bool X11ClientWindows::requestActivation(xcb_window_t window) const {
    // The request goes to the root of the window's own screen, where the window manager listens.
    const ClientWindowsReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
    // No geometry means the window no longer exists or the connection failed.
    if (!geometry || activeWindow_ == XCB_NONE) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = activeWindow_;
    event.data.data32[0] = clientWindowsPagerSource;
    // No user event's time is at hand here, so the message carries the zero that stands for the
    // current time.
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = XCB_NONE;
    // The checked form keeps an error for xcb_request_check, which also sends out what is
    // buffered, so no separate flush is needed. The masks address the message to clients that
    // manage the root's children.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        connection_, 0, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    const ClientWindowsReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie), &std::free);
    return !error;
}

QList<xcb_window_t> X11ClientWindows::rootWindows() const {
    QList<xcb_window_t> roots;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem;
         xcb_screen_next(&screen))
        roots.append(screen.data->root);
    return roots;
}

// The stacking list comes first because the plain client list is in the order the windows were
// mapped and says nothing about which is above.
std::optional<QList<xcb_window_t>> X11ClientWindows::managedWindows(xcb_window_t root) const {
    for (const xcb_atom_t list : {clientListStacking_, clientList_}) {
        if (list == XCB_NONE) continue;
        const auto reply = clientWindowsAnswer(
            connection_, clientWindowsRequest(connection_, root, list, XCB_ATOM_WINDOW, clientWindowsListLimit));
        // An unset property has type None, so this separates no list, where the next atom is
        // tried, from an empty list, which is returned.
        if (!reply || reply->type != XCB_ATOM_WINDOW) continue;
        QList<xcb_window_t> windows;
        for (const std::uint32_t window : clientWindowsValues(reply.get()))
            if (window != XCB_NONE) windows.append(window);
        return windows;
    }
    return std::nullopt;
}

// Keeps the server's order, bottom first, and the same limit as the client list. The children lie
// inside the tree reply, which therefore has to live until the last loop ends.
QList<xcb_window_t> X11ClientWindows::viewableChildren(xcb_window_t root) const {
    const ClientWindowsReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr), &std::free);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = std::min<int>(xcb_query_tree_children_length(tree.get()), int(clientWindowsListLimit));
    // All attribute requests leave before the first answer is awaited; a child destroyed in
    // between has no answer and is left out.
    QList<xcb_get_window_attributes_cookie_t> cookies;
    for (int index = 0; index < count; ++index)
        cookies.append(xcb_get_window_attributes(connection_, children[index]));
    QList<xcb_window_t> viewable;
    for (int index = 0; index < count; ++index) {
        const ClientWindowsReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, cookies.at(index), nullptr), &std::free);
        // Menus and tooltips bypass window management (override-redirect) and are no application's window.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect)
            viewable.append(children[index]);
    }
    return viewable;
}
