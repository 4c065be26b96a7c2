// Replacing a column's widgets in one layout pass.
#include "panel/widgets/column_widgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include "design/layout/kiv_place.h"

void replaceColumnWidgets(QBoxLayout* column, const QList<ColumnWidget>& widgets) {
    // A widget added to a shown view shows only on a later turn of the event loop, each on its own,
    // and until then takes no room: the view would be laid out, and its growth passed up, without
    // them. So they are shown here, with the layout held until all are in, and laid out once.
    // The user's focus and cursor in the retired widgets go to the ones standing in their place;
    // the retired ones leave the holder at once, so that the new ones take their places in it. A
    // focus in a widget of the holder beside the column (a hot key row recording, a field being
    // typed in) stays where it is.
    QWidget* holder = column->parentWidget();
    const QWidget* focused = QApplication::focusWidget();
    bool focusRetires = false;
    for (int index = 0; index < column->count(); ++index)
        if (const QWidget* widget = column->itemAt(index)->widget();
            widget && focused && (widget == focused || widget->isAncestorOf(focused)))
            focusRetires = true;
    const KivPlace taken = KivPlace::take(holder);
    const KivPlace place = focusRetires ? taken : taken.withoutFocus();
    if (focusRetires) KivPlace::releaseFocus(holder);
    column->setEnabled(false);
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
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
    place.restore(holder);
}
