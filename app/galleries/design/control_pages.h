// The gallery's pages of the controls: buttons, cards and fields, chip flow, the confirmation and the menu.
// Each function builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *buttonsPage();
QWidget *cardsPage();
QWidget *chipsPage();
QWidget *confirmPage();
QWidget *menuPage();

} // namespace gallery
