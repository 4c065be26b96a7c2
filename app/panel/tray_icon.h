#pragma once
// The application's icon in whichever tray the desktop has: a StatusNotifier item where a
// StatusNotifier host is registered, else Qt's icon in the XEmbed tray. Both show the same looks
// and open the panel on any click.

#include <QObject>
#include <QRect>
#include <memory>

#include "panel/menu_bar_icon.h"
#include "panel/tray_presence.h"
#include "platform/desktop/status_notifier_item.h"

class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void showLook(const MenuBarIconLook& look) = 0;
    virtual bool isVisible() const = 0;
    // Where the icon stands on the screen, to open the panel at; empty where the tray does not say.
    virtual QRect place() const = 0;

signals:
    // The user clicked the icon.
    void activated();
};

// The icon for the tray a StatusNotifier host holds where `tray` says one does, or else the XEmbed
// tray, shown at once.
std::unique_ptr<TrayIcon> makeTrayIcon(const TrayPresence& tray);

// What the StatusNotifier item hands the host for `look`: the look at every size, a light glyph in
// a dark outline that reads on every panel colour, and no icon name, since hosts that draw a named
// file do not all recolour it.
StatusNotifierIcon statusNotifierIcon(const MenuBarIconLook& look);
// The icon for the XEmbed tray: in the tray's own foreground where it gives one, else drawn to read
// on a dark and a light panel.
QIcon xembedTrayIcon(const MenuBarIconLook& look, const std::optional<QColor>& trayForeground);
