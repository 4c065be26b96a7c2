#pragma once
// Where one of the application's windows stands and how large it is: the tray's panel at the tray
// icon, below it when the icon sits in the upper half of the screen and above it otherwise, centred
// on it; any other window (the plain panel, the Activity window) where it stands. Either way held
// to the usable area of the screen it is on, so that all of it can be reached: a screen lower or
// narrower than the window (a scaled desktop) gets a window cut to fit, down to its minimum; where
// even the minimum height does not fit, the window keeps its top-left corner on the screen, so that
// its title row, where it is dragged from, stays within reach, and a screen narrower than the
// minimum width cuts the window to its width, so that the whole title row and its buttons are on it.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

struct WindowPlace {
    // The top-left corner of the window's frame (the window's own corner when it has none).
    QPoint frameOrigin;
    // The window's own size, inside the frame.
    QSize size;

    bool operator==(const WindowPlace&) const = default;
};

// The sizes a window may have, inside its frame.
struct WindowSizes {
    // The size it has when the screen holds it.
    QSize natural;
    // The least it is cut to where the screen does not hold it.
    QSize minimum{1, 1};
};

// `available` is the usable area of the window's screen (the screen less the desktop's bars, in
// the desktop's scaled pixels); `frame` what the window manager draws around the window (none for
// the frameless tray panel). With `trayIcon`, the icon's rectangle on the screen (or the pointer's
// position as a 1-by-1 rectangle when the tray does not say where its icon is), the window opens
// at the icon; without it, it stays at `frameOrigin`, moved in as far as it must.
WindowPlace windowPlace(const WindowSizes& sizes, const QRect& available, const QMargins& frame,
                        const std::optional<QRect>& trayIcon, const QPoint& frameOrigin);
