// The D-Bus notifier against a fake notification service on a bus of the test's own: Notify with
// the id to replace, CloseNotification on withdrawal, ids forgotten when the service closes a
// notification, and the permission read as the presence of a service.
#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>

#include "platform/desktop/dbus_meeting_audio_notifier.h"
#include "support-app/event_loop.h"
#include "support-app/fake_desktop.h"
#include "support-app/fake_notification_service.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"

namespace {

// Drives the notifier over a private bus, with one connection for the notifier and a second for
// the fake service, so that calls and signals really cross the bus. A test makes its requests and
// then turns the event loop, because the answers arrive there. What happened is read from the
// calls the fake recorded, which show the ids replaced and closed, and from the shared log, which
// gets a line once a post is settled. A test that wants a service calls startService itself.
MeetingAudioWatch notifierRow(const QString& session, const QString& state) {
    MeetingAudioWatch row;
    row.sessionId = session;
    row.state = state;
    row.alert = true;
    // Appears raw in the log as silence=130, and in a stopped alert's body as whole minutes: 130 /
    // 60 gives 2 min.
    row.silenceSeconds = 130;
    return row;
}

class MeetingAudioNotifierTest : public testing::Test {
protected:
    void SetUp() override {
        QString failure;
        bus_ = PrivateSessionBus::start(failure);
        ASSERT_TRUE(bus_) << failure.toStdString();
        serviceConnection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-notification-service")));
        notifierConnection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-notifier")));
        ASSERT_TRUE(serviceConnection_->isConnected() && notifierConnection_->isConnected());
        notifier_ = std::make_unique<DBusMeetingAudioNotifier>(*notifierConnection_, log);
    }

    // The notifier goes while its connection is still up, the object is unregistered before the
    // fake behind it is freed, and the bus is stopped last, after both connections have been
    // closed. The null check on the service connection matters because TearDown also runs when
    // SetUp stopped at a failed bus start.
    void TearDown() override {
        notifier_.reset();
        if (serviceConnection_) serviceConnection_->unregisterObject(DBusMeetingAudioNotifier::objectPath);
        service_.reset();
        serviceConnection_.reset();
        notifierConnection_.reset();
        // Resetting the pointers drops only handles. Qt keeps a connection under its name until
        // this call, and the next test would otherwise be given the old one, whose bus is gone.
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-notification-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-notifier"));
        bus_.reset();
    }

    void startService() {
        service_ = std::make_unique<FakeNotificationService>(*serviceConnection_);
        // The object is in place before the name is taken, so whoever sees the service on the bus
        // can already call it.
        ASSERT_TRUE(serviceConnection_->registerVirtualObject(DBusMeetingAudioNotifier::objectPath, service_.get()));
        ASSERT_TRUE(serviceConnection_->registerService(DBusMeetingAudioNotifier::serviceName));
    }

    QList<uint> replacedIds() const {
        QList<uint> ids;
        for (const auto& call : service_->notifies) ids.append(call.replacesId);
        return ids;
    }

    // Posts and waits until the service has answered and the notifier has logged the outcome.
    void postAndWait(const MeetingAudioWatch& row) {
        // Counted before the post, so that a line written during the call itself also ends the
        // wait.
        const qsizetype before = log.lines.size();
        notifier_->post(row);
        ASSERT_TRUE(processEventsUntil([&] { return log.lines.size() > before; }));
    }

    FakeSystemLog log;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<QDBusConnection> serviceConnection_;
    std::unique_ptr<QDBusConnection> notifierConnection_;
    std::unique_ptr<FakeNotificationService> service_;
    std::unique_ptr<DBusMeetingAudioNotifier> notifier_;
};

TEST_F(MeetingAudioNotifierTest, anUpdatedAlertReplacesItsNotificationAndAWithdrawalClosesIt) {
    startService();
    postAndWait(notifierRow("m1", "stopped"));
    ASSERT_EQ(service_->notifies.size(), 1);
    EXPECT_EQ(service_->notifies.at(0).application, "Kiv Control");
    EXPECT_EQ(service_->notifies.at(0).summary, "Meeting audio stopped reaching your computer");
    EXPECT_EQ(service_->notifies.at(0).body, "No audio from your phone for 2 min. Unlock your phone and open Kiv to reconnect.");
    EXPECT_EQ(log.lines.last(), "meeting-audio: post meeting-audio-m1 state=stopped silence=130 error=none");

    postAndWait(notifierRow("m1", "paused"));
    postAndWait(notifierRow("m2", "stopped"));
    // Zero asks for a new notification. The fake gives m1 the id 7, so m1's second post replaces
    // 7, while m2 has no id yet and sends 0.
    EXPECT_EQ(replacedIds(), (QList<uint>{0, 7, 0}));
    EXPECT_EQ(service_->notifies.at(1).summary, "Meeting audio paused on your phone");

    notifier_->removeDelivered({"m1", "never-posted"});
    ASSERT_TRUE(processEventsUntil([&] { return !service_->closes.isEmpty(); }));
    // A wrong second close, for the session never posted, gets its chance to arrive before the
    // list is compared.
    processPendingEvents();
    EXPECT_EQ(service_->closes, QList<uint>{7});

    postAndWait(notifierRow("m1", "stopped"));
    EXPECT_EQ(replacedIds().last(), 0u) << "a withdrawn notification is not replaced but raised anew";
}

TEST_F(MeetingAudioNotifierTest, aPostMadeWhileTheFirstIsOnItsWayReplacesItInsteadOfAddingASecond) {
    startService();
    notifier_->post(notifierRow("m1", "stopped"));
    // No event loop turn lies between the two posts, so the answer with the first id cannot have
    // been read yet. The second Notify still carries 7, which means it was held back until that
    // answer came.
    notifier_->post(notifierRow("m1", "paused"));
    ASSERT_TRUE(processEventsUntil([&] { return log.lines.size() == 2; }));
    EXPECT_EQ(replacedIds(), (QList<uint>{0, 7}));

    notifier_->post(notifierRow("m3", "stopped"));
    notifier_->removeDelivered({"m3"});
    ASSERT_TRUE(processEventsUntil([&] { return !service_->closes.isEmpty(); }));
    EXPECT_EQ(service_->closes, QList<uint>{8}) << "a withdrawal during the post closes it once it has an id";
}

TEST_F(MeetingAudioNotifierTest, aNotificationTheUserDismissedIsNotReplacedButRaisedAnew) {
    startService();
    postAndWait(notifierRow("m1", "stopped"));
    service_->emitClosed(7);
    // The condition never holds, so this only turns the loop for 300 ms: the test has nothing to
    // wait on that shows the closed signal was taken.
    processEventsUntil([] { return false; }, 300);
    postAndWait(notifierRow("m1", "paused"));
    EXPECT_EQ(replacedIds(), (QList<uint>{0, 0}));

    // m1 is posted at this point, so an empty list must close nothing rather than everything.
    notifier_->removeDelivered({});
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(service_->closes.isEmpty());
}

TEST_F(MeetingAudioNotifierTest, aServiceOnTheBusReadsAsAuthorizedWithAlertsOn) {
    startService();
    std::optional<NotificationPermission> permission;
    QObject context;
    notifier_->alertsAllowed(&context, [&](NotificationPermission read) { permission = read; });
    ASSERT_TRUE(processEventsUntil([&] { return permission.has_value(); }));
    EXPECT_EQ(*permission, (NotificationPermission{NotificationAuthorization::authorized, true}));

    notifier_->requestAuthorization();
    ASSERT_TRUE(processEventsUntil([&] { return !log.lines.isEmpty(); }));
    // The whole log is compared, so the permission read above must not have written a line.
    EXPECT_EQ(log.lines, QStringList{"meeting-audio: authorization granted=true error=none"});
}

TEST_F(MeetingAudioNotifierTest, withoutAServiceAlertsAreDeniedAndAFailedPostIsOnlyLogged) {
    std::optional<NotificationPermission> permission;
    QObject context;
    notifier_->alertsAllowed(&context, [&](NotificationPermission read) { permission = read; });
    ASSERT_TRUE(processEventsUntil([&] { return permission.has_value(); }));
    EXPECT_EQ(*permission, (NotificationPermission{NotificationAuthorization::denied, false}));

    postAndWait(notifierRow("m1", "stopped"));
    EXPECT_TRUE(log.lines.last().startsWith("meeting-audio: post meeting-audio-m1 state=stopped silence=130 error="));
    EXPECT_FALSE(log.lines.last().endsWith("error=none"));

    notifier_->requestAuthorization();
    ASSERT_TRUE(processEventsUntil([&] { return log.lines.size() == 2; }));
    EXPECT_EQ(log.lines.last(), "meeting-audio: notifications are unavailable on this desktop (no notification "
                                "service is running); meeting audio alerts show in the panel only");
    notifier_->requestAuthorization();
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(log.lines.size(), 2) << "said once";
}

TEST_F(MeetingAudioNotifierTest, aPermissionReadWhoseAskerIsGoneIsNeverDelivered) {
    startService();
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    notifier_->alertsAllowed(context.get(), [&](NotificationPermission) { delivered = true; });
    // Gone before the loop has turned, so the answer finds no asker.
    context.reset();
    processEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(delivered);
}

}  // namespace
