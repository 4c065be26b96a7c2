#include "pet/views/outline/pet_window_outline.h"

#include <QSet>
#include <QWidget>

namespace {

// Asked on every repaint of the pet's window: a set of the marked views answers at once, where a
// property would be looked up by name through every property of the widget's classes.
QSet<const QWidget*>& petWindowOutlineKeepers() {
    static QSet<const QWidget*> keepers;
    return keepers;
}

}  // namespace

void markKeepsPetWindowOutline(QWidget& view) {
    if (petWindowOutlineKeepers().contains(&view)) return;
    petWindowOutlineKeepers().insert(&view);
    QObject::connect(&view, &QObject::destroyed, [marked = &view] { petWindowOutlineKeepers().remove(marked); });
}

bool keepsPetWindowOutline(const QWidget& view) { return petWindowOutlineKeepers().contains(&view); }
