#pragma once
// The drawings the widget style makes once and paints again (a button's bevel, a frame, a scroll
// bar's groove), kept in the application's pixmap cache. Equal palettes reach the style as one
// (kiv_shared_palettes.h), so a later window's widgets find the drawings an earlier one made; a
// bound of 1 MB still keeps a few hundred drawings of 4 KB for the windows on the screen, and those
// of colours no window shows any more make room for new ones, where Qt's default bound is 10 MB.

inline constexpr int kivStylePixmapCacheKiB = 1024;

// Lowers the application's pixmap cache to kivStylePixmapCacheKiB; a lower bound is kept.
void boundStylePixmapCache();
