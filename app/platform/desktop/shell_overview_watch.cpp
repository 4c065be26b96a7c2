// Hearing the shell's overview show from its property changes on the session bus.
#include "platform/desktop/shell_overview_watch.h"

#include <QDBusArgument>
#include <QVariantMap>

namespace {

constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* propertiesChanged = "PropertiesChanged";
// The interface that owns the property, and the one signature PropertiesChanged has.
constexpr const char* shellInterface = "org.gnome.Shell";
constexpr const char* propertiesChangedSignature = "sa{sv}as";

}  // namespace

ShellOverviewWatch::ShellOverviewWatch(const QDBusConnection& connection, std::function<void()> onShown)
    : connection_(connection), onShown_(std::move(onShown)) {
    // Naming the service hears only the signals of its owner, whoever else speaks on the bus.
    connection_.connect(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                        QString::fromLatin1(propertiesInterface), QString::fromLatin1(propertiesChanged), this,
                        SLOT(takePropertiesChanged(QDBusMessage)));
}

ShellOverviewWatch::~ShellOverviewWatch() {
    connection_.disconnect(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                           QString::fromLatin1(propertiesInterface), QString::fromLatin1(propertiesChanged), this,
                           SLOT(takePropertiesChanged(QDBusMessage)));
}

void ShellOverviewWatch::takePropertiesChanged(const QDBusMessage& message) {
    if (message.signature() != QLatin1String(propertiesChangedSignature)) return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.at(0).toString() != QLatin1String(shellInterface)) return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QVariant overview = changed.value(QString::fromLatin1(overviewProperty));
    if (overview.metaType() != QMetaType::fromType<bool>() || !overview.toBool()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A copy, so that the call may delete the watch while it runs.
            if (const std::function<void()> onShown = onShown_) onShown();
        },
        Qt::QueuedConnection);
}
