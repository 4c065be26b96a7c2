#pragma once
// Whether a choice of several (design/buttons/kiv_choice_group.h) reads and moves as one: a group
// of radio buttons to assistive technology with its chosen one checked, one Tab stop, and the arrow
// keys moving the keyboard along it and choosing as they go.

#include <QList>
#include <QString>

class KivChoiceGroup;
class QWidget;

// The choice groups `root` shows now: the real list of the choices a user meets there.
QList<KivChoiceGroup*> shownChoiceGroups(QWidget& root);

// Empty when `group` reads as a radio group (a named grouping of radio buttons, each named by its
// words and checked while chosen) with one Tab stop, the chosen button (the first while none is);
// else what does not.
QString choiceGroupReadingFault(KivChoiceGroup& group);

// Empty when Right, from the chosen button of the group named `name` in `root`, moves the keyboard
// to the next button and chooses it, and Left then moves and chooses back (the view may build the
// group again as it follows the choice: the group is found again by its name); else the first step
// that does not. Ends with the first choice chosen again.
QString choiceGroupArrowFault(QWidget& root, const QString& name);
