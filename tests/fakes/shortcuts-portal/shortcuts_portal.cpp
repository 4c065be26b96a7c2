// The tests' global shortcuts portal as a program of its own, for a bus that starts it on demand as
// a desktop's bus starts its portal: it takes the portal's name on the bus that started it, confirms
// every dialog at once (and with "--close-each-session" closes each session it bound right after),
// and runs until it is ended or its bus goes.
#include <QCoreApplication>
#include <QDBusConnection>

#include "fakes/shortcuts-portal/fake_shortcuts_portal.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The bus that starts a service names itself to it here.
    QDBusConnection bus =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_STARTER_ADDRESS"), QStringLiteral("portal"));
    if (!bus.isConnected()) return 1;
    // A portal outlives no bus: the test's ends with the test, whatever became of it.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &application, SLOT(quit()));
    fake_portal::FakeShortcutsPortal portal(bus);
    portal.closesEachSession = QCoreApplication::arguments().contains(QStringLiteral("--close-each-session"));
    if (!bus.registerVirtualObject(PortalHotKeyCenter::objectPath, &portal, QDBusConnection::SubPath)) return 1;
    if (!bus.registerService(PortalHotKeyCenter::serviceName)) return 1;
    return QCoreApplication::exec();
}
