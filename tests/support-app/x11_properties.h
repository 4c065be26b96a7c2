#pragma once
// Reading a window's properties on the tests' X server as a window manager or a task list does.

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <xcb/xcb.h>

xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);
// The bytes of the window's property, whatever its type, up to `longs` 32-bit units of it (an
// icon's pictures take some hundred thousand).
QByteArray x11Property(xcb_connection_t* connection, xcb_window_t window, const char* name,
                       std::uint32_t longs = 1024);
QString x11Text(xcb_connection_t* connection, xcb_window_t window, const char* name);
// The pictures of the window's icon (_NET_WM_ICON) by their size, as a task list draws them.
QMap<int, QImage> x11IconPictures(xcb_connection_t* connection, xcb_window_t window);
// The names of the atoms a property of type ATOM lists.
QStringList x11AtomNames(xcb_connection_t* connection, xcb_window_t window, const char* name);
