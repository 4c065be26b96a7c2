#pragma once
// The bound of the cache of drawings the widget style makes once and paints again (a button's bevel,
// a frame, a scroll bar's groove). The style keys each drawing by the palette of the widget it was
// drawn for, and every new window's widgets have palettes of their own, so each opening of the
// Activity window adds its own drawings (about 40 KB) and none is ever asked for again: the cache
// grew until Qt's default bound of 10 MB. A bound of 1 MB keeps the drawings of the windows on the
// screen (a few hundred drawings of 4 KB) and lets the closed windows' go first.

inline constexpr int kivStylePixmapCacheKiB = 1024;

// Lowers the application's pixmap cache to kivStylePixmapCacheKiB; a lower bound is kept.
void boundStylePixmapCache();
