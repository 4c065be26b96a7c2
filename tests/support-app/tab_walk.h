#pragma once
// The keyboard's way through a window: Tab pressed from its first stop until the focus comes back
// round, whether those stops follow what a user reads (top to bottom, then left to right within a
// row), and whether each keeps the keyboard through something that should leave it alone.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The stops in the order Tab reaches them, beginning at the focused widget (the window's first
// stop when none is focused); the walk ends where it began, or after `bound` presses.
QList<QWidget*> tabWalk(QWidget& window, int bound = 400);

// Empty when each stop comes after the one before in reading order, else the first pair that does
// not; positions are read once before the walk, in the window's coordinates at the top of every
// scroll area.
QString readingOrderFault(QWidget& window, const QList<QWidget*>& stops);

// Empty when no stop comes after one that stands below it in the same column or to its right in
// the same row, and Tab goes up only to the next block beside, into a row it has already begun;
// else the first stop that does not: the order of a page whose blocks stand side by side (a
// calendar beside a list), each read whole, top to bottom and every row left to right. Places as
// readingOrderFault reads them.
QString blockReadingOrderFault(QWidget& window, const QList<QWidget*>& stops);

// A stop's description for a failure message: its class, its name or text, and its place.
QString describeStop(QWidget& window, QWidget* stop);

// Each stop given the keyboard in turn and `pass` run after (a refresh that changes nothing): the
// stops that did not hold the keyboard after it, described, and those that went in an earlier pass.
QStringList stopsLosingTheKeyboard(QWidget& window, const QList<QWidget*>& stops, const std::function<void()>& pass);
