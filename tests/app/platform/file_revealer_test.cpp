// Revealing a file: ShowItems with the file's URI to a file manager on a bus of the test's own,
// and the file's folder opened instead when no file manager answers.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include "platform/desktop/dbus_file_revealer.h"
#include "support-app/event_loop.h"
#include "support-app/fake_desktop.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"

namespace {

// Records the URIs of each ShowItems and answers it, or refuses it with an error when told to.
class FakeFileManager final : public QDBusVirtualObject {
public:
    // Left empty, since handleMessage answers ShowItems without any description of the interface.
    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the message was dealt with, so the reply has to be sent
    // here by hand; false leaves other members to QtDBus.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("ShowItems")) return false;
        // Argument 0 is the list of URIs. It is recorded before the answer is chosen, so a refused
        // call counts in shownItems too.
        shownItems.append(message.arguments().value(0).toStringList());
        connection.send(refuses ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                           QStringLiteral("cannot show"))
                                : message.createReply());
        return true;
    }

    QList<QStringList> shownItems;
    bool refuses = false;
};

class FileRevealerTest : public testing::Test {
protected:
    // The fake manager and the revealer get a named connection each to one private bus, so a call
    // passes between two bus clients.
    void SetUp() override {
        QString failure;
        bus_ = PrivateSessionBus::start(failure);
        ASSERT_TRUE(bus_) << failure.toStdString();
        managerConnection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-file-manager")));
        revealerConnection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-file-revealer")));
        ASSERT_TRUE(managerConnection_->isConnected() && revealerConnection_->isConnected());
        revealer_ = std::make_unique<DBusFileRevealer>(*revealerConnection_, opener);
    }

    // GoogleTest runs this even after a failed assertion in SetUp, hence the null check. The
    // revealer goes before the connection it was given, and the fake is unregistered while it
    // still exists. Connection names are process-wide, so both are dropped before the next test
    // connects to its own bus.
    void TearDown() override {
        revealer_.reset();
        if (managerConnection_) managerConnection_->unregisterObject(DBusFileRevealer::objectPath);
        managerConnection_.reset();
        revealerConnection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-file-manager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-file-revealer"));
        bus_.reset();
    }

    // The object is registered before the service name, so whoever finds the name on the bus also
    // finds the object behind it.
    void startFileManager() {
        ASSERT_TRUE(managerConnection_->registerVirtualObject(DBusFileRevealer::objectPath, &manager));
        ASSERT_TRUE(managerConnection_->registerService(DBusFileRevealer::serviceName));
    }

    FakeFileManager manager;
    FakeDesktopOpener opener;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<QDBusConnection> managerConnection_;
    std::unique_ptr<QDBusConnection> revealerConnection_;
    std::unique_ptr<DBusFileRevealer> revealer_;
};

TEST_F(FileRevealerTest, theFileManagerIsAskedToShowTheFilesEncodedUri) {
    startFileManager();
    revealer_->reveal(QStringLiteral("/srv/ops/client work/meetings/2026-03/größe #1.md"));
    ASSERT_TRUE(processEventsUntil([&] { return !manager.shownItems.isEmpty(); }));
    // A blank becomes %20, ö the UTF-8 bytes %C3%B6 and ß %C3%9F; # must become %23, or the rest
    // would read as a URI fragment.
    EXPECT_EQ(manager.shownItems, QList<QStringList>{
                                      {"file:///srv/ops/client%20work/meetings/2026-03/gr%C3%B6%C3%9Fe%20%231.md"}});
    // The condition is never met, so this just runs the event loop for 200 ms, time for a wrongly
    // opened folder to show up.
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(opener.opened.isEmpty()) << "the file manager answered, so no folder is opened";
}

TEST_F(FileRevealerTest, theFolderIsOpenedWhenNoFileManagerAnswersOrItRefuses) {
    revealer_->reveal(QStringLiteral("/srv/ops/work/meetings/2026-03/a.md"));
    ASSERT_TRUE(processEventsUntil([&] { return !opener.opened.isEmpty(); }));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/ops/work/meetings/2026-03"))});

    startFileManager();
    manager.refuses = true;
    revealer_->reveal(QStringLiteral("/srv/ops/home/meetings/2026-04/b.md"));
    ASSERT_TRUE(processEventsUntil([&] { return opener.opened.size() == 2; }));
    EXPECT_EQ(opener.opened.last(), QUrl::fromLocalFile(QStringLiteral("/srv/ops/home/meetings/2026-04")));
    // The first reveal came before the fake was registered, so just the refused second one was
    // recorded.
    EXPECT_EQ(manager.shownItems.size(), 1);
}

}  // namespace
