// Window properties read over the tests' own connection to the X server.
#include "support-app/x11_properties.h"

#include <cstdlib>
#include <cstring>

// Reads properties by blocking round trips to the X server and turns the replies into Qt values.
// The text, icon and atom-list readers fetch their bytes through x11Property, which first resolves
// the property's name to an atom. A failed request gives an empty value or XCB_ATOM_NONE, not an
// error.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QByteArray x11Property(xcb_connection_t* connection, xcb_window_t window, const char* name, std::uint32_t longs) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, x11Atom(connection, name), XCB_ATOM_ANY, 0, longs), nullptr);
    // A property the window lacks also comes back empty, so callers cannot tell it from a failed
    // request.
    if (!reply) return {};
    // The array copies the bytes, which live inside the reply, before the reply is freed.
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

QString x11Text(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    return QString::fromUtf8(x11Property(connection, window, name));
}

// Each picture of _NET_WM_ICON is a width, a height and that many ARGB pixels of 32 bits.
QMap<int, QImage> x11IconPictures(xcb_connection_t* connection, xcb_window_t window) {
    const QByteArray property = x11Property(connection, window, "_NET_WM_ICON", 1 << 20);
    QMap<int, QImage> pictures;
    const auto* values = reinterpret_cast<const std::uint32_t*>(property.constData());
    const qsizetype count = property.size() / 4;
    for (qsizetype at = 0; at + 2 <= count;) {
        const std::uint32_t width = values[at];
        const std::uint32_t height = values[at + 1];
        at += 2;
        // Width is bounded and matched to height before the two are multiplied, so the product
        // cannot overflow. A 48 by 48 picture needs 2304 values after its header; one cut short
        // ends the loop, keeping the pictures before it.
        if (width == 0 || width > 1024 || height != width || qsizetype(width * height) > count - at) break;
        QImage picture(int(width), int(height), QImage::Format_ARGB32);
        for (std::uint32_t row = 0; row < height; ++row)
            std::memcpy(picture.scanLine(int(row)), values + at + row * width, width * 4);
        // A later picture of the same size replaces the earlier one.
        pictures.insert(int(width), picture);
        at += qsizetype(width * height);
    }
    return pictures;
}

QStringList x11AtomNames(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    const QByteArray value = x11Property(connection, window, name);
    QStringList names;
    for (qsizetype offset = 0; offset + 4 <= value.size(); offset += 4) {
        xcb_atom_t atom = 0;
        std::memcpy(&atom, value.constData() + offset, 4);
        xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
        // An atom without a name reply is skipped, so the list can be shorter than the property.
        if (!reply) continue;
        names.append(QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)));
        std::free(reply);
    }
    return names;
}
