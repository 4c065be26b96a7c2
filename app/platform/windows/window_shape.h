#pragma once
// Cuts a window on the desktop to a region counted in the display's own pixels. Qt's
// QWindow::setMask takes points: on a scaled desktop (two pixels to a point, or one and a half) it
// multiplies and rounds each rectangle, so its cut cannot follow a drawing's pixels, and a cut a
// pixel wider than what is drawn shows that pixel black without a compositor. An empty region shows
// the window whole. Where the desktop offers no such cut (Wayland, offscreen) nothing happens.

class QRegion;
class QWindow;

void setWindowShapeInDevicePixels(QWindow& window, const QRegion& devicePixels);

// Cuts only where the window takes the pointer, to a region in the display's pixels: the window
// still shows whole (a compositor draws its see-through parts as such), and a press outside the
// region reaches the window under it. An empty region takes presses everywhere. On X11 the input
// shape of the SHAPE extension; on Wayland the surface's input region (through the window's mask,
// which Qt's Wayland platform sends as that region alone).
void setWindowInputShapeInDevicePixels(QWindow& window, const QRegion& devicePixels);
