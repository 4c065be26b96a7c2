// The gallery's pages of the control panel's status card and server controls (built with the panel). Each
// function builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *statusCardLightPage();
QWidget *statusCardDarkPage();

} // namespace gallery
