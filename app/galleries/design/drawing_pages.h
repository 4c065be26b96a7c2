// The gallery's pages of drawn pictures and motion: section glyphs, attachment marks, the halftone plate,
// the motion curves and the wipe. Each function builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *glyphsPage();
QWidget *motionPage();

// The motion page shows the wipe as stills: start its wipes, wait this long, then grab it.
inline constexpr double motionGrabSeconds = 0.8;
void startMotionWipes(QWidget *motionPage);

} // namespace gallery
