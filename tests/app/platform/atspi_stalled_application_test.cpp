// An application on the accessibility bus that stops answering: the reader waits once, then gives
// every later read of that application up at once, so a hung program never holds the jump for
// longer than one wait. The application and the session's accessibility bus are served from a
// thread of the test on a private bus, which stands for both buses.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/other_apps/atspi_accessibility_elements.h"
#include "support-app/private_session_bus.h"

namespace {

// Answers GetAddress with the bus it serves on and, for the application's root, its role; any
// other call is never answered.
class StalledAtspiObject final : public QDBusVirtualObject {
public:
    explicit StalledAtspiObject(QString address) : address_(std::move(address)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QStringLiteral("GetAddress")) return connection.send(message.createReply(address_));
        if (message.member() == QStringLiteral("GetRoleName"))
            return connection.send(message.createReply(QStringLiteral("application")));
        return true;
    }

private:
    QString address_;
};

const QString stalledAtspiServerName = QStringLiteral("kiv-atspi-stalled-server");
const QString stalledAtspiClientName = QStringLiteral("kiv-atspi-stalled-client");

// The serving thread with the object it serves, and the test's two connections, all ended however
// the test ends.
struct StalledAtspiServing {
    explicit StalledAtspiServing(const QString& address) : object(new StalledAtspiObject(address)) {
        thread.start();
        object->moveToThread(&thread);
    }
    ~StalledAtspiServing() {
        QDBusConnection::disconnectFromBus(stalledAtspiServerName);
        QDBusConnection::disconnectFromBus(stalledAtspiClientName);
        QMetaObject::invokeMethod(object, [gone = object] { delete gone; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    StalledAtspiObject* object;
};

TEST(AtspiStalledApplication, AfterOneUnansweredWaitEveryReadOfTheApplicationGivesUpAtOnce) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    if (!bus) GTEST_SKIP() << failure.toStdString();

    const StalledAtspiServing serving(bus->address());
    {
        QDBusConnection server = QDBusConnection::connectToBus(bus->address(), stalledAtspiServerName);
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(server.registerService(QStringLiteral("org.a11y.Bus")));
        ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/a11y/bus"), serving.object));
        ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible/root"), serving.object));
        const QDBusConnection client = QDBusConnection::connectToBus(bus->address(), stalledAtspiClientName);
        const AtspiAccessibilityElements elements(client, nullptr);

        // The server's connection is this process's too; the client's own is no application.
        const AccessibleElementPtr application = elements.application(ProcessID(QCoreApplication::applicationPid()));
        ASSERT_TRUE(application);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(application->children());
        EXPECT_LT(timer.elapsed(), 3'000) << "one read waits a short while, not the bus's default of 25 s";
        timer.restart();
        EXPECT_FALSE(application->title());
        EXPECT_FALSE(application->role());
        EXPECT_FALSE(application->press());
        EXPECT_LT(timer.elapsed(), 100) << "a stalled application is not asked again";
    }
}

}  // namespace
