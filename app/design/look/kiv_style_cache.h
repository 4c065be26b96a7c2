#pragma once
// The drawings the widget style makes once and paints again (a button's bevel, a frame, a scroll
// bar's groove). The style keys each drawing by the palette of the widget it was drawn for, and
// every new window's widgets have palettes of their own, so each opening of the Activity window adds
// its own drawings (about 40 KB) and none is ever asked for again once the window has gone: the cache
// grew until Qt's default bound of 10 MB. A bound of 1 MB keeps the drawings of the windows on the
// screen (a few hundred drawings of 4 KB) while a window is open, and a window's going takes its
// drawings with it.

inline constexpr int kivStylePixmapCacheKiB = 1024;

// Lowers the application's pixmap cache to kivStylePixmapCacheKiB; a lower bound is kept.
void boundStylePixmapCache();

// Drops every drawing the style keeps, once a window has gone: its drawings would stay until the
// bound was filled, pinning memory among what the later openings free. The windows still on the
// screen draw theirs again at their next paint, a few milliseconds once.
void forgetStyleDrawings();
