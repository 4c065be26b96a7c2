// Tab in reading order: the keyboard's stops under a widget as a user reads them, top to bottom
// and left to right within a row, a block beside another (a calendar beside its list) read whole
// first, whatever order the widgets were made in (a column whose sections arrive and rebuild in any
// order keeps its Tab order this way).
#pragma once

#include <QList>

class QRect;
class QWidget;

// The visible, enabled widgets under `root` that Tab stops at, in reading order.
QList<QWidget *> kivReadingOrder(QWidget *root);

// Moves the focus to the stop after (or before) the focused one in reading order, round from the
// last to the first; false when `root` holds no stop. A widget holding the focus that is no stop
// (a page that opened on its heading, a control just turned off or hidden) is left for the stop at
// its place (`kivStopAtOrAfter`), or back to the stop before that one.
bool kivFocusInReadingOrder(QWidget *root, bool next);

// Gives the keyboard to a view that opens in its window (a page, a pane): its first stop in
// reading order, else the view itself, which a screen reader then reads by its name, its heading.
void kivFocusOpenedView(QWidget *view);

// The stop a control that stood at `place` (in `root`'s coordinates) hands the focus to once it is
// gone (hidden, disabled or deleted): the first stop in reading order that stands at or after that
// place (in its band and further right, or below it), else the last stop before it; null when
// `root` holds no stop.
QWidget *kivStopAtOrAfter(QWidget *root, const QRect &place);
