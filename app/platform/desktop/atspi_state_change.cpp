#include "platform/desktop/atspi_state_change.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

namespace {

// The name Qt's bridge gives its connection to the accessibility bus, and the path it gives each
// object: the prefix and the object's unique id.
const QString bridgeConnection = QStringLiteral("a11y");
const QString objectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

}  // namespace

void tellAtspiStateChange(QAccessibleInterface* object, const QString& state, bool on) {
    if (object == nullptr) return;
    QDBusConnection bus(bridgeConnection);
    if (!bus.isConnected()) return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPathPrefix + QString::number(QAccessible::uniqueId(object)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    // The event's kind, whether the state is now on, an unused number and value, and no properties.
    signal << state << int(on) << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
    bus.send(signal);
}
