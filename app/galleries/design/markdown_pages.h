// The gallery's pages of the markdown renderer: a long sample document in each appearance, and the cases
// that are easy to get wrong. Each function builds a top-level widget ready to render.
#pragma once

class QWidget;

namespace gallery {

QWidget *markdownLightPage();
QWidget *markdownDarkPage();
QWidget *markdownCasesPage();

} // namespace gallery
