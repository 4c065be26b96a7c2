// The accessibility grant on a desktop with AT-SPI2: the toolkit exposes its controls once the
// accessibility bus is running and enabled, so that is the trust the jump asks about.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStandardPaths>
#include <QVariant>

#include "platform/other_apps/accessibility_trust.h"
#include "platform/desktop/desktop_opener.h"

namespace {

const QString atspiBusService = QStringLiteral("org.a11y.Bus");
const QString atspiBusPath = QStringLiteral("/org/a11y/bus");
// A launcher that does not answer within this leaves the trust missing, as it was.
constexpr int atspiEnableWaitMilliseconds = 2000;

struct AccessibilitySettingsProgram {
    const char* program;
    const char* argument;  // empty: none
};

// The desktops' accessibility settings, tried in this order.
constexpr AccessibilitySettingsProgram accessibilitySettingsPrograms[] = {
    {"gnome-control-center", "universal-access"},
    {"systemsettings", "kcm_access"},
    {"xfce4-accessibility-settings", ""},
    {"mate-at-properties", ""},
};

class AtspiAccessibilityTrust final : public AccessibilityTrust {
public:
    explicit AtspiAccessibilityTrust(DesktopOpener& opener) : opener_(opener) {}

    bool isTrusted() const override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()) return false;
        if (!bus.interface()->isServiceRegistered(atspiBusService).value()) return false;
        QDBusInterface status(atspiBusService, atspiBusPath, QStringLiteral("org.a11y.Status"), bus);
        if (!status.isValid()) return false;
        const QVariant enabled = status.property("IsEnabled");
        return enabled.isValid() && enabled.toBool();
    }

    // The accessibility bus launcher starts the bus once its status is set enabled; asking for
    // the service starts the launcher where the desktop installs it as an activatable service.
    void promptForTrust() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusMessage enable = QDBusMessage::createMethodCall(atspiBusService, atspiBusPath,
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("Set"));
        enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
               << QVariant::fromValue(QDBusVariant(true));
        bus.call(enable, QDBus::Block, atspiEnableWaitMilliseconds);
    }

    void openSettings() override {
        for (const AccessibilitySettingsProgram& candidate : accessibilitySettingsPrograms) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
            if (program.isEmpty()) continue;
            const QString argument = QString::fromLatin1(candidate.argument);
            opener_.launchProgram(program, argument.isEmpty() ? QStringList() : QStringList{argument});
            return;
        }
    }

private:
    DesktopOpener& opener_;
};

}  // namespace

std::unique_ptr<AccessibilityTrust> makeAccessibilityTrust(DesktopOpener& opener) {
    return std::make_unique<AtspiAccessibilityTrust>(opener);
}
