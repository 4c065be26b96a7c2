#pragma once
// Other applications' user-interface elements as the jump reads and presses them: a tree of
// windows, rows, buttons and texts. Roles are given by the names the jump's rules use ("AXButton",
// "AXWindow", "AXRadioButton", "AXMenuBar", ...), whatever the desktop's own accessibility layer
// calls them. Every read may fail (the application went away, the desktop refused): a failed read
// gives none, never an empty stand-in.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "platform/system/process_table.h"

class AccessibleElement;
using AccessibleElementPtr = std::shared_ptr<AccessibleElement>;

class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;

    virtual std::optional<QString> role() const = 0;
    virtual std::optional<QString> title() const = 0;
    virtual std::optional<QString> description() const = 0;
    // The element's value when it is text; none for a number, a flag or an unreadable value.
    virtual std::optional<QString> value() const = 0;
    virtual std::optional<QList<AccessibleElementPtr>> children() const = 0;

    // Of an application element: its top-level windows, its menu bar and the element that holds
    // its keyboard focus.
    virtual std::optional<QList<AccessibleElementPtr>> windows() const = 0;
    virtual AccessibleElementPtr menuBar() const = 0;
    virtual AccessibleElementPtr focusedElement() const = 0;
    // The top-level window this element lies in; none when it cannot be told.
    virtual AccessibleElementPtr window() const = 0;
    // Two handles may name one element; this says whether they do.
    virtual bool isSameElement(const AccessibleElement& other) const = 0;

    // The element's press action; true only when the application accepted it.
    virtual bool press() = 0;
    // Of a window: restores it when minimised, makes it the application's main window and raises
    // it. What the desktop answers is not used.
    virtual void raiseWindow() = 0;
    // Of an application element: asks an application that hides its tree until a reader asks for
    // it to expose it. Nothing where the desktop always exposes the tree.
    virtual void exposeContents() = 0;
};

class AccessibilityElements {
public:
    virtual ~AccessibilityElements() = default;
    // The element of the running application with this process id; none when it cannot be reached.
    virtual AccessibleElementPtr application(ProcessID pid) const = 0;
};

// AT-SPI2 over the session bus's accessibility bus; its reads give none while there is no such bus.
std::unique_ptr<AccessibilityElements> makeAccessibilityElements();
