#pragma once
// Where the control panel's window stands and how large it is: at the tray icon, below it when the
// icon sits in the upper half of the screen and above it otherwise, centred on it; or, as the plain
// window, where it stands. Either way held to the usable area of the screen it is on, so that all
// of it, the Quit button at its foot included, can be reached: a screen lower or narrower than the
// panel (a scaled desktop) gets a panel cut to fit, whose column scrolls inside.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

struct PanelWindowPlace {
    // The top-left corner of the window's frame (the window's own corner when it has none).
    QPoint frameOrigin;
    // The panel's own size, inside the frame.
    QSize size;

    bool operator==(const PanelWindowPlace&) const = default;
};

// `natural` is the panel's own size; `available` the usable area of its screen (the screen less
// the desktop's bars, in the desktop's scaled pixels); `frame` what the window manager draws around
// the window (none for the frameless tray panel). With `trayIcon`, the icon's rectangle on the
// screen (or the pointer's position as a 1-by-1 rectangle when the tray does not say where its icon
// is), the panel opens at the icon; without it, it stays at `frameOrigin`, moved in as far as it
// must.
PanelWindowPlace panelWindowPlace(const QSize& natural, const QRect& available, const QMargins& frame,
                                  const std::optional<QRect>& trayIcon, const QPoint& frameOrigin);
