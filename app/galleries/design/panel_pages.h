// The gallery's pages of the control panel's banners and the hot key recorder row. Each function builds a
// top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *bannersPage();
QWidget *hotKeyRecorderPage();

} // namespace gallery
