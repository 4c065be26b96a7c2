// One entry of the global shortcuts portal's list of shortcuts, a(sa{sv}), as it crosses the bus:
// the app asks for its shortcut in this shape and the portal answers with what it bound in it.
#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace portal_shortcuts {

struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut);

// Registers the entry and its list with Qt's bus types, once per process before either is sent.
void registerShortcutTypes();

}  // namespace portal_shortcuts

Q_DECLARE_METATYPE(portal_shortcuts::Shortcut)
