#pragma once
// The standard controls the application shows beside the design's own (check boxes, push and
// tool buttons, sliders) keep the design's keyboard behaviour: Return and Enter press a focused
// button as Space does, and each draws the design's focus mark, the gold ring round the control,
// where the desktop's style would draw its thin box or a faint outline. Installed once on the
// application, before its first window.

class QApplication;

void installKivStockControls(QApplication& application);
