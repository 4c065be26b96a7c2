#pragma once
// Redrawing a view that is a column of widgets: the column's widgets are replaced all at once, so
// that the view, and every layout and scroll area above it, is sized for the new widgets at once
// and not one widget at a time on later turns of the event loop.

#include <QList>
#include <Qt>

class QBoxLayout;
class QWidget;

// A widget to place in the column, with its alignment there.
struct ColumnWidget {
    QWidget* widget;
    Qt::Alignment alignment = {};
};

// Retires the column's widgets (deleted on the next turn, since one of their buttons may be the
// sender of the change being drawn) and places `widgets` in their stead, shown with the column.
void replaceColumnWidgets(QBoxLayout* column, const QList<ColumnWidget>& widgets);
