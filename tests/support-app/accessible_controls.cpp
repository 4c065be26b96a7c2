// The walk of a window's accessibility tree.
#include "support-app/accessible_controls.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

namespace {

// Roles that fall to the default are not checked for a name, but walk still goes down into their
// children.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// Follows the parents up from the object, prepending each, so the outermost comes first, as in
// "QWidget#page > QPushButton". A null object skips the loop and gives an empty string.
QString pathOf(QObject* object) {
    QStringList classes;
    for (QObject* around = object; around; around = around->parent()) {
        QString name = QString::fromLatin1(around->metaObject()->className());
        if (!around->objectName().isEmpty()) name += QLatin1Char('#') + around->objectName();
        classes.prepend(name);
    }
    return classes.join(QStringLiteral(" > "));
}

void walk(QAccessibleInterface* node, AccessibleControls& controls, int depth) {
    // The depth limit ends the recursion even if a tree leads back into itself.
    if (!node || depth > 200) return;
    // Returning here skips the whole subtree, so controls below an invisible node are not reported
    // either.
    if (node->state().invisible) return;
    if (isControl(node->role())) {
        // Trimmed, so a name of nothing but spaces counts as unnamed.
        const QString name = node->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) controls.unnamed << QStringLiteral("role %1: %2").arg(int(node->role())).arg(pathOf(node->object()));
        else controls.named << name;
        if (!name.isEmpty() && node->role() == QAccessible::Button) controls.buttons << name;
    }
    // Children are visited below controls too, after the control itself, which keeps the lists in
    // parent-first order.
    for (int index = 0; index < node->childCount(); ++index) walk(node->child(index), controls, depth + 1);
}

}  // namespace

AccessibleControls accessibleControlsOf(QWidget& window) {
    AccessibleControls controls;
    walk(QAccessible::queryAccessibleInterface(&window), controls, 0);
    return controls;
}
