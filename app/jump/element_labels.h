#pragma once
// The texts the jump reads from an element: its role (empty when unreadable) and its labels, the
// title, description and value that read as text, in that order.

#include <QString>
#include <QStringList>

#include "platform/other_apps/accessibility_elements.h"

namespace element_labels {

QString roleOf(const AccessibleElement& element);
QStringList labelsOf(const AccessibleElement& element);
// The children when they can be read, else none to walk.
QList<AccessibleElementPtr> childrenOf(const AccessibleElement& element);

}  // namespace element_labels
