#pragma once
// A control's focus mark as its render shows it: the control drawn without the keyboard focus and
// with it, at a scale, and where the two pictures differ.

#include <QString>

class QWidget;

struct FocusMarkReading {
    bool focused = false;  // the control took the focus
    int changedPixels = 0;
    // Whether changed pixels lie along each side (top, bottom, left, right): a mark round the
    // control, not a dot in it.
    bool roundEverySide = false;
    int perimeterPixels = 0;  // the control's outline at the scale, for comparison

    // Changed pixels that show the design's gold focus ring laid over what was there before.
    int ringPixels = 0;
};

// The control stands in a shown, active window.
FocusMarkReading readFocusMark(QWidget& control, double scale);

// Empty when the control shows a mark round itself while it has the focus at each of the scales a
// desktop runs at (1, 1.5 and 2), else what it lacks at the first scale that fails.
QString focusMarkFault(QWidget& control);

// Empty when the mark is the design's own, its gold ring (not a wash or a stock frame; on a gold
// button of the design, the ring in the colour its look names), at each of those scales, else what
// it lacks.
QString designFocusRingFault(QWidget& control);
