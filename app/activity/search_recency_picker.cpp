// Builds the recency menu.
#include "activity/search_recency_picker.h"

#include <QVariant>

#include "design/fields/kiv_combo_box.h"

#include "models/search/search_recency.h"

// Fills a combo box with one entry per recency in the order of allCases, storing each as an int in
// the item data, to be read back with currentData().toInt().
QComboBox* searchRecencyPicker(QWidget* parent) {
    auto* picker = new KivComboBox(parent);
    picker->setAccessibleName(QStringLiteral("Recency"));
    picker->setToolTip(QStringLiteral("Recency"));
    picker->setMaximumWidth(150);
    for (SearchRecency recency : search_recency::allCases)
        picker->addItem(search_recency::title(recency), QVariant::fromValue(static_cast<int>(recency)));
    return picker;
}
