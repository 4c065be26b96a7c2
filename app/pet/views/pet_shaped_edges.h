#pragma once
// The edges of what the pet draws on a desktop without a compositing manager. There the pet's
// window is cut to the pixels it draws (pet/panel/pet_window_shape.h), and the X server shows a
// pixel as its colour already multiplied by its opacity: the soft edge of an antialiased curve,
// a few pixels at a fraction of their opacity, shows near-black against the see-through edge.
// So the views whose curves meet the see-through edge draw them here hard-edged: each pixel
// either kept whole, in its own colour at full opacity, or left out.

#include <QImage>

class QWidget;

// The pet's window sets this property (a bool) on itself while it is cut to its pixels.
inline constexpr const char* petShapedWindowProperty = "kivPetShapedWindow";

// Whether the widget stands in a window cut to its pixels.
bool petWindowIsShaped(const QWidget* widget);

// Every pixel of a premultiplied drawing that is neither see-through nor opaque becomes one of
// them: at a quarter of its opacity or more, its own colour at full opacity; below, see-through.
void petHardenEdges(QImage& drawing);
