// The gallery's pages of the foundations: palette, type scale, brand marks and symbols. Each function
// builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *palettePage();
QWidget *typePage();
QWidget *brandPage();
QWidget *iconsPage();

} // namespace gallery
