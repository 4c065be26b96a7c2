#pragma once
// Sliders read as the screen shows them. A slider that moves over whole steps of a shown number
// (a percent in steps of ten: position 30 shows "300%") would be read by its position, 30 of 10
// to 60. A slider marked here reads in the numbers its label shows: its value, bounds and step
// are the position times the step, and its value text the number with its unit ("300%"); setting
// its value through assistive technology moves it to the nearest position.

class QAbstractSlider;
class QString;

// Before any slider is read by assistive technology (at start-up, beside the rows).
void installKivAccessibleValues();

// `slider` shows `step` times its position followed by `unit`; call before it is shown.
void kivReadSliderAsShown(QAbstractSlider* slider, int step, const QString& unit);
