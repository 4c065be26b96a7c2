/*
 * Reads an accessible element's role, labels and children and hands back plain values, so that an
 * unreadable property shows as an empty string or a shorter list.
 */
#include "jump/element_labels.h"

namespace element_labels {

QString roleOf(const AccessibleElement& element) {
    return element.role().value_or(QString());
}

QStringList labelsOf(const AccessibleElement& element) {
    QStringList labels;
    for (const std::optional<QString>& label : {element.title(), element.description(), element.value()})
        if (label) labels.append(*label);
    return labels;
}

QList<AccessibleElementPtr> childrenOf(const AccessibleElement& element) {
    QList<AccessibleElementPtr> children = element.children().value_or(QList<AccessibleElementPtr>());
    // Null entries are dropped so that a walker can dereference each child without checking.
    children.removeAll(nullptr);
    return children;
}

}  // namespace element_labels
