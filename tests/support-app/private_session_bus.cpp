// Starting and stopping the test's own session bus.
#include "support-app/private_session_bus.h"

#include <QFile>

namespace {

// A session bus that lets every connection own names and talk to every other, and lists only the
// test's own service folder, so nothing on the machine is started on demand.
QByteArray privateBusConfiguration(const QString& serviceFolder) {
    // An empty folder adds no servicedir element, so the bus has nothing to start on demand. The
    // path is escaped because it goes into XML, where a bare ampersand would break the document.
    const QByteArray services = serviceFolder.isEmpty()
                                    ? QByteArray()
                                    : "  <servicedir>" + serviceFolder.toHtmlEscaped().toUtf8() + "</servicedir>\n";
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
)" + services + R"(  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

}  // namespace

// The object is made before the daemon runs, so an early return destroys it and takes the folder
// with the configuration along.
std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(QString& failure, const QString& serviceFolder) {
    std::unique_ptr<PrivateSessionBus> bus(new PrivateSessionBus);
    const QString configuration = bus->folder_.filePath(QStringLiteral("session.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write(privateBusConfiguration(serviceFolder)) < 0) {
        failure = QStringLiteral("could not write the bus configuration");
        return nullptr;
    }
    // Closing flushes the buffered text; the daemon opens the file by name and could otherwise
    // find it empty or cut short.
    file.close();
    // Without forking, the daemon stays the direct child of process_, which stop() signals. It
    // prints its address on descriptor 1, the output read below.
    bus->process_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                                        QStringLiteral("--print-address=1"),
                                                        QStringLiteral("--config-file=") + configuration});
    if (!bus->process_.waitForStarted(5000)) {
        failure = QStringLiteral("dbus-daemon did not start (scripts/install-deps installs it)");
        return nullptr;
    }
    // The address may come in pieces, so this waits for a whole line. It gives up when the daemon
    // ends or 5 seconds pass with no new output.
    while (!bus->process_.canReadLine() && bus->process_.waitForReadyRead(5000)) {
    }
    bus->address_ = QString::fromUtf8(bus->process_.readLine()).trimmed();
    if (bus->address_.isEmpty()) {
        failure = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(bus->process_.readAllStandardError());
        return nullptr;
    }
    return bus;
}

// process_ is declared after folder_, so the daemon is gone before its folder is removed.
PrivateSessionBus::~PrivateSessionBus() { stop(); }

void PrivateSessionBus::stop() {
    // A test may stop the bus itself; the destructor's second call then ends here.
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        // Waits again after the kill so that the ended process is collected.
        process_.waitForFinished(3000);
    }
}
