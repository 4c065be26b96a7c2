// The test's StatusNotifier host: its watcher and its routing of a click.
#include "support-app/fake_status_notifier_host.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

#include "support-app/event_loop.h"

namespace {

// Plays both the watcher that items register with and the panel that clicks them, over one bus
// connection. Incoming calls end in handleMessage(), which keeps the registered names; outgoing
// ones start in click() and pass through ask(). The set of items that answered an activation lasts
// from click to click and decides what the GNOME routing does next.
const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

}  // namespace

FakeStatusNotifierHost::FakeStatusNotifierHost(QDBusConnection connection, Routing routing)
    : connection_(std::move(connection)), routing_(routing) {
    // The object is in place before the name appears, so an item that reacts to the name finds
    // something to call.
    connection_.registerVirtualObject(watcherPath, this);
    connection_.registerService(watcherName);
}

FakeStatusNotifierHost::~FakeStatusNotifierHost() {
    connection_.unregisterService(watcherName);
    connection_.unregisterObject(watcherPath);
}

bool FakeStatusNotifierHost::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.member() == QLatin1String("RegisterStatusNotifierItem") && message.arguments().size() == 1)
        registered_.append(message.arguments().constFirst().toString());
    // Each message gets an empty success reply, even a registration with the wrong number of
    // arguments, which is not recorded.
    connection.send(message.createReply());
    return true;
}

QDBusMessage FakeStatusNotifierHost::ask(const QDBusMessage& message) {
    QDBusPendingCall pending = connection_.asyncCall(message);
    // An item living in this same thread can answer only while events are processed; a blocking
    // call would hold up the very reply it waits for.
    processEventsUntil([&] { return pending.isFinished(); });
    return pending.reply();
}

bool FakeStatusNotifierHost::click(const QString& service, QPoint at) {
    // The toggle of the item's menu, which this host draws itself from the item's dbusmenu: an
    // item with none is sent nothing.
    if (routing_ == Routing::gnomeExtension && answeredActivation_.contains(service)) return false;
    const auto request = [&](const char* method) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, itemPath, itemInterface, QString::fromLatin1(method));
        call << at.x() << at.y();
        return ask(call);
    };
    const QDBusMessage reply = request("Activate");
    // An error reply leaves the item out of the set, so under gnomeExtension the next click asks
    // for an activation again. After a success that next click returns false.
    if (reply.type() == QDBusMessage::ReplyMessage) answeredActivation_.insert(service);
    else if (routing_ == Routing::asksForTheMenuWhereActivationFails) request("ContextMenu");
    return true;
}
