// The gallery's pages, one PNG each; each function builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *palettePage();
QWidget *typePage();
QWidget *brandPage();
QWidget *iconsPage();
QWidget *buttonsPage();
QWidget *cardsPage();
QWidget *chipsPage();
QWidget *confirmPage();
QWidget *menuPage();
QWidget *glyphsPage();
QWidget *motionPage();
QWidget *markdownLightPage();
QWidget *markdownDarkPage();
QWidget *markdownCasesPage();
QWidget *bannersPage();
QWidget *hotKeyRecorderPage();
// The control panel's status card and server controls (built with the panel).
QWidget *statusCardLightPage();
QWidget *statusCardDarkPage();

// The motion page shows the wipe as stills: start its wipes, wait this long, then grab it.
inline constexpr double motionGrabSeconds = 0.8;
void startMotionWipes(QWidget *motionPage);

} // namespace gallery
