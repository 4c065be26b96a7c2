#pragma once
// The XEmbed tray of the first X screen: whether a tray manager holds its selection
// (_NET_SYSTEM_TRAY_S0), and the colour it asks its icons to draw in: the foreground of the
// manager's _NET_SYSTEM_TRAY_COLORS (trays that follow the panel's theme set it), so that the icon
// reads on that panel whatever its theme.

#include <QColor>
#include <QList>
#include <optional>

// A tray manager holds the first X screen's tray: one round trip to the X server; false where the
// application is not on X11.
bool xembedTrayPresent();
// The foreground the tray of the first X screen gives; none where no tray gives one, or not on X11.
std::optional<QColor> xembedTrayForeground();
// The foreground from the property's values: red, green and blue from 0 to 65535 for the
// foreground, then error, warning and success; none unless all twelve are there and in range.
std::optional<QColor> trayForegroundFromColors(const QList<quint32>& values);
