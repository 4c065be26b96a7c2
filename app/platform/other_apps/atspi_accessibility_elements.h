#pragma once
// Other applications' controls over AT-SPI2, the desktop's accessibility bus: the bus's address
// comes from org.a11y.Bus on the session bus, an application is the bus connection its process
// opened, and every element is an object of that connection. Roles read through the table of
// atspi_names; title, description and value are the Name, the Description and the Text; a press
// is the element's press action. Windows come forward through the window manager (EWMH), as the
// host applications do. Every read is bounded: each call waits at most a short while, a handle
// stops reading once its application has stalled or used up its time, and every walk has a depth
// and a breadth.

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <xcb/xcb.h>

#include "platform/other_apps/accessibility_elements.h"

class X11ClientWindows;

class AtspiAccessibilityElements final : public AccessibilityElements {
public:
    // `x11` (null where windows cannot be raised) must outlive this object and its elements.
    AtspiAccessibilityElements(QDBusConnection sessionBus, xcb_connection_t* x11);
    ~AtspiAccessibilityElements() override;

    // None without an accessibility bus, or when no connection of the process serves an
    // application element.
    AccessibleElementPtr application(ProcessID pid) const override;

private:
    // The accessibility bus, connected on first use and again when its address changes; a
    // disconnected connection when there is none.
    QDBusConnection accessibilityBus() const;

    QDBusConnection sessionBus_;
    std::shared_ptr<const X11ClientWindows> x11Windows_;
    QString connectionName_;
    mutable QString connectedAddress_;
};
