// Finding the XEmbed tray's manager and reading its colours from its window, over Qt's own connection.
#include "platform/x11/x11_tray_colors.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The foreground, error, warning and success colours, three channels each.
constexpr int colorValues = 12;

xcb_connection_t* qtsConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window of the tray manager of the first X screen; none without one.
xcb_window_t trayManager(xcb_connection_t* connection) {
    const xcb_atom_t selection = internedAtom(connection, "_NET_SYSTEM_TRAY_S0");
    if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace

bool xembedTrayPresent() {
    xcb_connection_t* connection = qtsConnection();
    return connection && trayManager(connection) != XCB_WINDOW_NONE;
}

std::optional<QColor> trayForegroundFromColors(const QList<quint32>& values) {
    if (values.size() != colorValues) return std::nullopt;
    for (const quint32 value : values)
        if (value > 0xffff) return std::nullopt;
    return QColor::fromRgba64(quint16(values[0]), quint16(values[1]), quint16(values[2]));
}

std::optional<QColor> xembedTrayForeground() {
    xcb_connection_t* connection = qtsConnection();
    if (!connection) return std::nullopt;
    const xcb_window_t manager = trayManager(connection);
    const xcb_atom_t colors = internedAtom(connection, "_NET_SYSTEM_TRAY_COLORS");
    if (manager == XCB_WINDOW_NONE || colors == XCB_ATOM_NONE) return std::nullopt;
    // Asked for one value more than there are, so that a longer property is seen and refused.
    const XcbReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, manager, colors, XCB_ATOM_CARDINAL, 0, colorValues + 1),
                               nullptr),
        &std::free);
    if (!property || property->type != XCB_ATOM_CARDINAL || property->format != 32) return std::nullopt;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(property.get()));
    const int count = xcb_get_property_value_length(property.get()) / 4;
    return trayForegroundFromColors(QList<quint32>(data, data + count));
}
