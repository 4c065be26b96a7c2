// The reopen request on Linux: only an identifier that is a bus name someone owns is sent
// org.freedesktop.Application's Activate, at the object path the name gives; window classes such
// as "XTerm" and names nobody owns are sent nothing.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include "platform/other_apps/desktop_application_activation.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"

namespace {

namespace reopenActivation = desktop_application_activation;

// Checks which identifiers pass as bus names, then activates one over a private bus where the test
// plays both the application and the caller. The probe stands at the path derived from the name
// and keeps what it receives, so the test can tell that a call arrived, and in which form.
TEST(DesktopApplicationActivation, OnlyWellKnownBusNamesAreApplicationIdentifiers) {
    // A valid name has at least two dot-separated parts, none empty or starting with a digit, in
    // ASCII letters, digits, "-" and "_". The last two rows sit on the 255-character limit: "org."
    // plus 251 letters makes 255 and passes, one more makes 256 and fails.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("org.gnome.Terminal"), true},
        {QStringLiteral("org.kiv.Reopen-Probe_2"), true},
        {QStringLiteral("a.b"), true},
        {QStringLiteral("XTerm"), false},
        {QStringLiteral("Gnome-terminal"), false},
        {QStringLiteral(":1.42"), false},
        {QStringLiteral("org..kiv"), false},
        {QStringLiteral("org.kiv."), false},
        {QStringLiteral("org.2kiv"), false},
        {QStringLiteral("org.kiv.Caf\u00e9"), false},
        {QStringLiteral("org.kiv/Probe"), false},
        {QString(), false},
        {QStringLiteral("org.") + QString(251, QLatin1Char('a')), true},
        {QStringLiteral("org.") + QString(252, QLatin1Char('a')), false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(reopenActivation::isWellKnownBusName(name), valid) << name.toStdString();
    // Object paths allow no "-", so it becomes "_" while the dots become slashes.
    EXPECT_EQ(reopenActivation::objectPathOf(QStringLiteral("org.kiv.Reopen-Probe")), "/org/kiv/Reopen_Probe");
}

// Records every call that reaches its path.
class ReopenProbe final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt the call was dealt with; on false Qt would answer the caller with an
    // error itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.append(message);
        connection.send(message.createReply());
        return true;
    }
    QList<QDBusMessage> calls;
};

TEST(DesktopApplicationActivation, ActivatesAnOwnedNameAndSendsNothingOtherwise) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    ASSERT_TRUE(bus) << failure.toStdString();
    const QString service = QStringLiteral("org.kiv.Reopen-Probe");
    // Registered by pointer below, so it is declared outside the block and outlives both
    // connections' use of it.
    ReopenProbe probe;
    {
        QDBusConnection application = QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-reopen-app"));
        QDBusConnection jump = QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-reopen-jump"));
        // The object goes up before the name is claimed, so whoever sees the name owned also finds
        // the object.
        ASSERT_TRUE(application.registerVirtualObject(QStringLiteral("/org/kiv/Reopen_Probe"), &probe));
        ASSERT_TRUE(application.registerService(service));

        // Three refusals, each for its own reason: a valid name without an owner, a string that is
        // no bus name, and a connection that was never opened.
        EXPECT_FALSE(reopenActivation::activateByBusName(jump, QStringLiteral("org.kiv.Nobody")));
        EXPECT_FALSE(reopenActivation::activateByBusName(jump, QStringLiteral("XTerm")));
        EXPECT_FALSE(reopenActivation::activateByBusName(QDBusConnection(QStringLiteral("kiv-reopen-unconnected")), service));
        EXPECT_TRUE(reopenActivation::activateByBusName(jump, service));
        ASSERT_TRUE(processEventsUntil([&] { return !probe.calls.isEmpty(); }));
        // Lets a second call that is already queued arrive, so the count of one below also rules
        // out a duplicate.
        processPendingEvents();
        ASSERT_EQ(probe.calls.size(), 1);
        const QDBusMessage& call = probe.calls.first();
        EXPECT_EQ(call.interface(), "org.freedesktop.Application");
        EXPECT_EQ(call.member(), "Activate");
        EXPECT_EQ(call.signature(), "a{sv}");
        application.unregisterObject(QStringLiteral("/org/kiv/Reopen_Probe"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-reopen-app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-reopen-jump"));
}

}  // namespace
