// The StatusNotifier item as a host reads it over a session bus of the test's own: the icon's
// symbolic name and the folder that holds its file, pictures at every size in the protocol's
// byte order, the change of look told, a click anywhere opening the panel, and the item
// registered again with a watcher that restarts.
#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>
#include <memory>

#include "platform/desktop/status_notifier_item.h"
#include "support-app/event_loop.h"
#include "support-app/private_session_bus.h"

namespace {

// The watcher's one call an item makes: the names of the items that registered.
class RecordingWatcher final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the message was dealt with, so Qt sends no error reply of its
    // own. Any other call, or a registration with the wrong number of arguments, is answered with
    // the same empty reply but recorded nowhere.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem") && message.arguments().size() == 1)
            registered.append(message.arguments().constFirst().toString());
        connection.send(message.createReply());
        return true;
    }
    // Kept in order of arrival and with duplicates, so an item that registers twice appears twice.
    // The restart test counts on this.
    QStringList registered;
};

struct Picture {
    int width;
    int height;
    QByteArray pixels;
};

// Host and item live on one thread but on two connections, so they meet over the bus as two
// processes would. Whatever waits for the other side must keep the event loop running.
class StatusNotifierItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString failure;
        bus_ = PrivateSessionBus::start(failure);
        // A skip here leaves SetUp at once and the test body is not run, but TearDown still is,
        // with both connections in their initial unconnected state.
        if (!bus_) GTEST_SKIP() << failure.toStdString();
        host_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-item-host"));
        application_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-item-application"));
        ASSERT_TRUE(host_.isConnected());
        ASSERT_TRUE(application_.isConnected());
        runWatcher();
    }
    void TearDown() override {
        host_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-item-host"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-item-application"));
    }

    // Serves both the first start and a restart. The old object is taken off first because a path
    // already in use refuses a second registration. The object goes up before the name, so whoever
    // sees the name appear finds something answering at the path.
    void runWatcher() {
        host_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        ASSERT_TRUE(host_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_));
        ASSERT_TRUE(host_.registerService(StatusNotifierItem::watcherService));
    }

    // Asked without blocking: the item answers on this thread.
    QDBusMessage ask(const QDBusMessage& message) {
        QDBusPendingCall pending = host_.asyncCall(message);
        // A wait that runs out fails the test but does not stop it: the unfinished call then gives
        // an invalid message, which matches neither the reply nor the error type that callers
        // compare with.
        EXPECT_TRUE(processEventsUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    QVariant property(const StatusNotifierItem& item, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(item.serviceName(), StatusNotifierItem::itemPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << StatusNotifierItem::itemInterface << name;
        const QDBusMessage reply = ask(get);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name.toStdString() << ": " << reply.errorMessage().toStdString();
        // Get wraps the value in a D-Bus variant, which is taken off here. A reply without
        // arguments gives an invalid QVariant, which reads as false or as an empty string, so the
        // check of the reply's type above is what keeps a failed read from passing as a real
        // value.
        return reply.arguments().isEmpty() ? QVariant() : qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }

    QList<Picture> pictures(const StatusNotifierItem& item) {
        const QDBusArgument argument = qvariant_cast<QDBusArgument>(property(item, QStringLiteral("IconPixmap")));
        QList<Picture> read;
        // The argument is const, which selects the overloads that read. Each extraction moves on
        // through the data, so the fields must be taken in the order sent: width, height, then the
        // bytes.
        argument.beginArray();
        while (!argument.atEnd()) {
            Picture picture{};
            argument.beginStructure();
            argument >> picture.width >> picture.height >> picture.pixels;
            argument.endStructure();
            read.append(picture);
        }
        argument.endArray();
        return read;
    }

    // Declared before the connections and so destroyed after them: the bus outlives both. The
    // watcher, declared last, is destroyed first, which is why TearDown takes it off the host's
    // connection beforehand.
    std::unique_ptr<PrivateSessionBus> bus_;
    // An empty name refers to no open connection: a placeholder until SetUp connects.
    QDBusConnection host_{QString()};
    QDBusConnection application_{QString()};
    RecordingWatcher watcher_;
};

// The format is not premultiplied, so a half-transparent colour such as 0x80102030 keeps its
// channels exactly and can be compared byte for byte after the trip.
QImage filled(int pixels, QRgb color) {
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST_F(StatusNotifierItemTest, HandsTheHostTheSymbolicIconItsFolderAndAPictureAtEverySize) {
    StatusNotifierItem item(QStringLiteral("Kiv Control"), application_);
    ASSERT_TRUE(processEventsUntil([&] { return watcher_.registered.contains(item.serviceName()); }))
        << "the item registers with the watcher";
    item.setIcon({QStringLiteral("kiv-control-running-symbolic"), QStringLiteral("/opt/kiv/resources/tray-icons"),
                  {filled(16, 0x80102030), filled(96, 0xff405060)}});

    EXPECT_EQ(property(item, QStringLiteral("IconName")).toString(), QStringLiteral("kiv-control-running-symbolic"));
    EXPECT_EQ(property(item, QStringLiteral("IconThemePath")).toString(), QStringLiteral("/opt/kiv/resources/tray-icons"));
    EXPECT_EQ(property(item, QStringLiteral("Title")).toString(), QStringLiteral("Kiv Control"));
    EXPECT_EQ(property(item, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_FALSE(property(item, QStringLiteral("ItemIsMenu")).toBool()) << "a click opens the panel, not a menu";
    const QList<Picture> read = pictures(item);
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].width, 16);
    EXPECT_EQ(read[0].height, 16);
    EXPECT_EQ(read[1].width, 96) << "no size is left out for the bus's sake";
    // Four bytes a pixel and no padding between rows: 96 * 96 * 4 = 36864.
    ASSERT_EQ(read[1].pixels.size(), 96 * 96 * 4);
    // ARGB in network byte order, whatever this machine's order.
    EXPECT_EQ(read[1].pixels.left(4), QByteArray("\xff\x40\x50\x60", 4));
    // The alpha comes first: 0x80102030 is sent as 80 10 20 30, where a little-endian machine
    // holds it in memory as 30 20 10 80.
    EXPECT_EQ(read[0].pixels.left(4), QByteArray("\x80\x10\x20\x30", 4));
}

TEST_F(StatusNotifierItemTest, TellsANewLookAndTakesEveryClickAsOneThatOpensThePanel) {
    StatusNotifierItem item(QStringLiteral("Kiv Control"), application_);
    int newIcons = 0;
    // The host's signal triggers an action, whose own signal the test counts.
    QAction heard;
    // The empty service name accepts the signal from any sender. The connection takes a slot by
    // its name, and the action's trigger() is a ready-made one without arguments.
    ASSERT_TRUE(host_.connect(QString(), StatusNotifierItem::itemPath, StatusNotifierItem::itemInterface,
                              QStringLiteral("NewIcon"), &heard, SLOT(trigger())));
    QObject::connect(&heard, &QAction::triggered, [&newIcons] { ++newIcons; });
    // Qt asks the bus for the signal's match without waiting, and the item's signal comes on another
    // connection, which the bus may serve first: a call on the host's connection is answered only
    // once the bus has taken what that connection sent before it, the match among it.
    ASSERT_TRUE(host_.interface()->isServiceRegistered(item.serviceName()).value());
    item.setIcon({QStringLiteral("kiv-control-stopped-update-symbolic"), QString(), {}});
    EXPECT_TRUE(processEventsUntil([&] { return newIcons == 1; })) << "hosts hear of the new look";

    int clicks = 0;
    QObject::connect(&item, &StatusNotifierItem::activated, [&clicks] { ++clicks; });
    // Activate is expected to be answered with an error, the other two with a plain reply, yet all
    // three must count as clicks.
    const struct {
        const char* method;
        QDBusMessage::MessageType answer;
    } requests[] = {{"Activate", QDBusMessage::ErrorMessage},
                    {"SecondaryActivate", QDBusMessage::ReplyMessage},
                    {"ContextMenu", QDBusMessage::ReplyMessage}};
    for (const auto& request : requests) {
        QDBusMessage click = QDBusMessage::createMethodCall(item.serviceName(), StatusNotifierItem::itemPath,
                                                            StatusNotifierItem::itemInterface, QString::fromLatin1(request.method));
        // The position of the click, x then y, as two integers.
        click << 640 << 12;
        const QDBusMessage reply = ask(click);
        EXPECT_EQ(reply.type(), request.answer) << request.method;
        if (reply.type() == QDBusMessage::ErrorMessage)
            EXPECT_EQ(reply.errorName(), StatusNotifierItem::activationNotSupported)
                << request.method << ": the panel stands in for an activation";
    }
    EXPECT_EQ(clicks, 3) << "each opens the panel";
    EXPECT_EQ(item.lastClick(), QPoint(640, 12)) << "where the host was clicked, in its own pixels";
}

TEST_F(StatusNotifierItemTest, RegistersAgainWithAWatcherThatRestarts) {
    StatusNotifierItem item(QStringLiteral("Kiv Control"), application_);
    // The first registration must be in before the name is given up, or the count of two below
    // could not tell a second registration from a late first.
    ASSERT_TRUE(processEventsUntil([&] { return watcher_.registered.size() == 1; }));
    ASSERT_TRUE(host_.unregisterService(StatusNotifierItem::watcherService));
    // The same watcher object returns, so its list still holds the first registration and the new
    // one is added at index 1.
    runWatcher();
    EXPECT_TRUE(processEventsUntil([&] { return watcher_.registered.size() == 2; }))
        << "the panel that came back lists the item again";
    // value() gives an empty string when the second registration never came, where indexing would
    // read past the end.
    EXPECT_EQ(watcher_.registered.value(1), item.serviceName());
}

}  // namespace
