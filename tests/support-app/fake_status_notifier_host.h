#pragma once
// A StatusNotifier host on a test's bus: the watcher that items register with, and a panel that
// routes a click on an item as one of the desktops' hosts does, read from their calls on the bus:
// every click an activation (XFCE's and LXQt's panels), an activation and, where it fails, a
// request for the item's menu, or the way of GNOME's extension, which asks for an activation
// until an item has answered one and from then on takes a single click as the toggle of the
// item's menu, sending nothing where the item has none to draw.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include "panel/tray_presence.h"

class FakeStatusNotifierHost final : public QDBusVirtualObject {
public:
    enum class Routing { activatesEveryClick, asksForTheMenuWhereActivationFails, gnomeExtension };

    // Takes the watcher's name on `connection`, whose name the host also owns.
    FakeStatusNotifierHost(QDBusConnection connection, Routing routing);
    ~FakeStatusNotifierHost() override;

    // One press and release of the primary button on the item `service` at `at`, in the host's
    // own coordinates; waits for the item's answer. False where the host sent the item nothing.
    bool click(const QString& service, QPoint at = {});
    const QStringList& registered() const { return registered_; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage ask(const QDBusMessage& message);

    QDBusConnection connection_;
    Routing routing_;
    QStringList registered_;
    // Items that answered an activation without an error.
    QSet<QString> answeredActivation_;
};

// The tray as the application sees it where a StatusNotifier host on `bus` holds it: an X11
// panel's, or a Wayland shell's, which counts in the application's pixels.
class StatusNotifierHostTray final : public TrayPresence {
public:
    explicit StatusNotifierHostTray(QDBusConnection bus, bool waylandShell = false)
        : bus_(std::move(bus)), waylandShell_(waylandShell) {}
    bool available() const override { return true; }
    bool statusNotifierHost() const override { return true; }
    QDBusConnection statusNotifierBus() const override { return bus_; }
    bool hostCountsInApplicationPixels() const override { return waylandShell_; }

private:
    QDBusConnection bus_;
    bool waylandShell_;
};
