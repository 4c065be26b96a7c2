#pragma once
// The standard controls the application shows beside the design's own (check boxes, push and
// tool buttons, sliders) keep the design's keyboard behaviour: Return and Enter press a focused
// button as Space does, and each draws the design's focus mark, the gold ring round the control,
// where the desktop's style would draw its thin box or a faint outline; Escape in a picker's open
// menu closes the menu alone, never acting through a shortcut of its window. The style below
// draws equal palettes as one (design/look/kiv_shared_palettes.h). Installed once on the
// application, before its first window.

class QApplication;
class QStyle;

void installKivStockControls(QApplication& application);

// The style installKivStockControls sets, over `base`, which it takes.
QStyle* kivStockControlsStyle(QStyle* base);
