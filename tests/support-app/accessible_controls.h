#pragma once
// What assistive technology reads of a window: the controls in its accessibility tree (buttons,
// boxes, fields, pickers, tabs, sliders) that it would announce without a name, walked through
// Qt's accessibility interfaces as a screen reader walks them.

#include <QStringList>

class QWidget;

// One line for each shown control of `window` whose accessible name is empty: its role, its class
// and the classes of the widgets around it, innermost last.
QStringList unnamedAccessibleControls(QWidget& window);
// The names of the shown controls of `window` that have one, in the order of the walk, so that a
// test sees it walked the controls it meant to.
QStringList namedAccessibleControls(QWidget& window);
