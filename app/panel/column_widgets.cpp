// Replacing a column's widgets in one layout pass.
#include "panel/column_widgets.h"

#include <QBoxLayout>
#include <QWidget>

void replaceColumnWidgets(QBoxLayout* column, const QList<ColumnWidget>& widgets) {
    // A widget added to a shown view shows only on a later turn of the event loop, each on its own,
    // and until then takes no room: the view would be laid out, and its growth passed up, without
    // them. So they are shown here, with the layout held until all are in, and laid out once.
    column->setEnabled(false);
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const ColumnWidget& placed : widgets) {
        column->addWidget(placed.widget, 0, placed.alignment);
        placed.widget->show();
    }
    column->setEnabled(true);
    column->activate();
}
