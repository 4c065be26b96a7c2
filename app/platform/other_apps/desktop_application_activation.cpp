// The Activate call of org.freedesktop.Application, sent only to a name that is already owned.
#include "platform/other_apps/desktop_application_activation.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace desktop_application_activation {

namespace {

constexpr qsizetype busNameLimit = 255;

bool isBusNameElement(QStringView element) {
    // The empty test must stay first, since front() needs at least one character. Empty elements
    // come from names such as "org..App" or one ending in a dot.
    if (element.isEmpty() || element.front().isDigit()) return false;
    for (const QChar character : element) {
        const char16_t unit = character.unicode();
        // Spelled out as ASCII ranges because QChar's own letter test would also accept accented
        // and non-Latin letters.
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                             (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

bool isWellKnownBusName(const QString& name) {
    if (name.size() > busNameLimit) return false;
    const QList<QStringView> elements = QStringView(name).split(u'.');
    // A plain window class without a dot, such as "xterm", stops here.
    if (elements.size() < 2) return false;
    for (const QStringView element : elements)
        if (!isBusNameElement(element)) return false;
    return true;
}

// "org.example.My-App" gives "/org/example/My_App"; object paths do not allow hyphens. The name is
// not checked here, so it must already have passed isWellKnownBusName.
QString objectPathOf(const QString& busName) {
    QString path = QLatin1Char('/') + busName;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

bool activateByBusName(const QDBusConnection& bus, const QString& identifier) {
    if (!isWellKnownBusName(identifier) || !bus.isConnected() || !bus.interface()) return false;
    // This question to the bus does wait for a reply. A failed query yields false as its value, so
    // nothing is sent then either.
    if (!bus.interface()->isServiceRegistered(identifier).value()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(identifier, objectPathOf(identifier),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    // Its one argument is the platform data (a{sv}); the jump has none to give.
    call << QVariantMap();
    // True means only that the message was queued; an error from the application goes unseen.
    return bus.send(call);
}

}  // namespace desktop_application_activation
