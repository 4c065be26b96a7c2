#pragma once
// The edges of what the pet draws on a desktop without a compositing manager. There the pet's
// window is cut to the pixels it draws (pet/panel/pet_window_shape.h), and the X server shows a
// pixel as its colour already multiplied by its opacity: the soft edge of an antialiased curve,
// a few pixels at a fraction of their opacity, shows near-black against the see-through edge, and
// a translucent fill shows darkened. So the pet's window makes every pixel it sends there
// hard-edged: each kept whole, in its own colour at full opacity, or left out.

#include <QImage>

// Every pixel of a premultiplied drawing that is neither see-through nor opaque becomes one of
// them: at a quarter of its opacity or more, its own colour at full opacity; below, see-through.
void petHardenEdges(QImage& drawing);
