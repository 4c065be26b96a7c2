#pragma once
// How the jump's element names read on AT-SPI2: the role names it tests ("AXButton", "AXWindow",
// ...) from the role names AT-SPI gives, and which of an element's actions is its press.

#include <QString>
#include <QStringList>
#include <optional>

namespace atspi_names {

// The jump's name for an AT-SPI role name ("push button", "page tab", ...), in any case;
// "AXUnknown" for a role it has no name for. Text that holds many lines (the element's multi-line
// state) is a text area, other text a text field.
QString axRoleForAtspiRole(const QString& atspiRole, bool multiLine = false);

// Whether the role's jump name depends on the multi-line state, so that it is worth reading.
bool roleDependsOnLines(const QString& atspiRole);

// The index of the action that presses the element among its action names, in the order the
// element lists them: the first of "press", "click", "activate", "jump" and "toggle" (in that order
// of preference, any case) that it has; none when it has none of them.
std::optional<int> pressActionIndex(const QStringList& actionNames);

}  // namespace atspi_names
