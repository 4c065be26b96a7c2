#pragma once
// What assistive technology reads of a window: the controls in its accessibility tree (buttons,
// boxes, fields, pickers, tabs, sliders) that it would announce without a name, walked through
// Qt's accessibility interfaces as a screen reader walks them.

#include <QStringList>

class QWidget;

// The shown controls of a window, in the order of the walk.
struct AccessibleControls {
    // The names of those that have one, so that a test sees it walked the controls it meant to.
    QStringList named;
    // The names of its buttons among them.
    QStringList buttons;
    // One line for each whose accessible name is empty: its role, its class and the classes of the
    // widgets around it, innermost last.
    QStringList unnamed;
};

AccessibleControls accessibleControlsOf(QWidget& window);
