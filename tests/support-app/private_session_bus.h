#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon on a socket under /tmp that activates no
// service of the machine, so a test decides which services exist: those it runs itself, and those
// the bus starts on demand from the ".service" files of the test's own folder. Connections made to
// it are named and closed by the test.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class PrivateSessionBus {
public:
    // Starts the daemon, which starts on demand the services `serviceFolder` describes (none when
    // empty); on failure says why no bus could start.
    static std::unique_ptr<PrivateSessionBus> start(QString& failure, const QString& serviceFolder = {});
    ~PrivateSessionBus();

    const QString& address() const { return address_; }
    // Ends the daemon, as a session bus that goes away under its clients.
    void stop();

private:
    PrivateSessionBus() = default;
    QTemporaryDir folder_{QStringLiteral("/tmp/kiv-dbus-XXXXXX")};
    QProcess process_;
    QString address_;
};
