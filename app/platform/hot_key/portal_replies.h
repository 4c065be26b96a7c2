#pragma once
// What the global shortcuts portal's signals hold, read only where their D-Bus types are those its
// interface gives: a message or a value of another type (a Response of (u, ai), a list of shortcuts
// of another shape) is refused before anything is demarshalled, since reading a container as a
// type it is not breaks libdbus's reader.

#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/hot_key/portal_shortcut.h"

namespace portal_replies {

// A Request's Response signal, (u, a{sv}): the portal's answer code and its results.
struct Response {
    uint code = 0;
    QVariantMap results;
};
std::optional<Response> response(const QDBusMessage& signal);

// The session a CreateSession answer names, a string or an object path below the portal's own
// session folder; none when it names nothing of that kind.
std::optional<QString> sessionHandle(const QVariantMap& results);

// The shortcuts a BindShortcuts answer lists, a(sa{sv}); none when they are of another type.
std::optional<QList<portal_shortcuts::Shortcut>> boundShortcuts(const QVariantMap& results);

// A shortcut property that should be text; empty when it is of another type.
QString textProperty(const portal_shortcuts::Shortcut& shortcut, const QString& name);

// The Activated signal, (o, s, t, a{sv}): the session the press came in and the shortcut's id.
struct Activation {
    QString session;
    QString shortcutId;
};
std::optional<Activation> activation(const QDBusMessage& signal);

}  // namespace portal_replies
