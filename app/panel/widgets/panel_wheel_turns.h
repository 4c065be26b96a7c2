#pragma once
// A wheel turn over one of the panel's controls (a menu, a slider, a number stepper) scrolls the
// panel's column, as it does over any text: Qt's controls take it to change their value, so reading
// down the panel would stall there and change a setting the user never touched. Once the user has
// clicked or tabbed into the control, wheel turns change it again.

class QWidget;

void letWheelTurnsScrollPast(QWidget& control);
