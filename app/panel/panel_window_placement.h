#pragma once
// Where the control panel's window opens: at the tray icon, below it when the icon sits in the
// upper half of the screen and above it otherwise, centred on it, and always whole on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

// `anchor` is the tray icon's rectangle on the screen, or the pointer's position as a 1-by-1
// rectangle when the tray does not say where its icon is; `screen` is the usable area of the
// screen it is on. Returns the window's top-left corner.
QPoint panelWindowOrigin(const QRect& anchor, const QSize& panel, const QRect& screen);
