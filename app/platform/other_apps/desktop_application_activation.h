#pragma once
// Asking a running desktop application to show itself the way its own launcher does: the
// org.freedesktop.Application interface's Activate, which an application that owns a session-bus
// name after its identifier offers. No other kind of identifier is sent anything.

#include <QDBusConnection>
#include <QString>

namespace desktop_application_activation {

// A well-known bus name: two or more dot-separated elements of ASCII letters, digits, "_" and "-",
// none empty or starting with a digit, at most 255 characters.
bool isWellKnownBusName(const QString& name);
// The object path the interface lives at: "/" and the name with "." as "/" and "-" as "_".
QString objectPathOf(const QString& busName);
// Sends Activate without waiting for the answer when `identifier` is a bus name that someone owns
// on `bus` (never one the bus would have to start); true when it was sent.
bool activateByBusName(const QDBusConnection& bus, const QString& identifier);

}  // namespace desktop_application_activation
