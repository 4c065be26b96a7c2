// Reading the input focus and the pid property up the window tree.
#include "platform/keyboard_focus_x11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Deep enough for a focused widget window inside a client inside a window manager's frames.
constexpr int keyboardFocusWindowDepth = 16;

template <typename Reply>
using KeyboardFocusReply = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

X11KeyboardFocus::X11KeyboardFocus(xcb_connection_t* connection) : connection_(connection) {
    static const char name[] = "_NET_WM_PID";
    const KeyboardFocusReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 1, std::strlen(name), name), nullptr),
        &std::free);
    if (atom) pidAtom_ = atom->atom;
}

std::optional<ProcessID> X11KeyboardFocus::focusedWindowProcess() const {
    if (pidAtom_ == XCB_ATOM_NONE) return std::nullopt;
    const KeyboardFocusReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &std::free);
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
    xcb_window_t window = focus->focus;
    for (int level = 0; level < keyboardFocusWindowDepth; ++level) {
        if (const std::optional<ProcessID> owner = windowProcess(window)) return owner;
        const KeyboardFocusReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) return std::nullopt;
        window = tree->parent;
    }
    return std::nullopt;
}

std::optional<ProcessID> X11KeyboardFocus::windowProcess(xcb_window_t window) const {
    const KeyboardFocusReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!property || property->type != XCB_ATOM_CARDINAL || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 4)
        return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(property.get()), sizeof pid);
    if (pid < 1 || pid > std::uint32_t(std::numeric_limits<ProcessID>::max())) return std::nullopt;
    return ProcessID(pid);
}

std::unique_ptr<KeyboardFocus> makeKeyboardFocus() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    return std::make_unique<X11KeyboardFocus>(x11->connection());
}
