// The look at the StatusNotifier watcher on a session bus of the test's own: the host's answer
// read without holding the interface thread, every coming, going and return of the watcher told, and of its host,
// on a bus that may go away.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "panel/tray_presence.h"
#include "platform/desktop/status_notifier_watch.h"
#include "support-app/event_loop.h"
#include "support-app/manual_clock.h"
#include "support-app/private_session_bus.h"

namespace {

// How the watcher meets the questions it is asked.
enum class Answers {
    atOnce,
    never,
    // Each question is held until the test lets the watcher answer it: a panel slow at login.
    whenLet,
    // The first question is dropped unanswered, and the others answered at once.
    afterTheFirst,
};

// The watcher as a desktop runs it, answering whether a host is registered (a host may register
// or leave while it runs), late, or never.
class ScriptedWatcher final : public QDBusVirtualObject {
public:
    explicit ScriptedWatcher(bool hostRegistered, Answers answers = Answers::atOnce)
        : hostRegistered_(hostRegistered), answers_(answers) {}
    void setHostRegistered(bool registered) { hostRegistered_ = registered; }
    // How many times the watcher was asked for its host.
    int asks() const { return asks_; }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const bool asksTheHost = message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
                                 message.member() == QLatin1String("Get") && message.arguments().size() == 2 &&
                                 message.arguments().at(1).toString() ==
                                     QLatin1String("IsStatusNotifierHostRegistered");
        const int asked = asksTheHost ? ++asks_ : asks_.load();
        if (answers_ == Answers::never || (answers_ == Answers::afterTheFirst && asked == 1)) return true;
        if (answers_ == Answers::whenLet) {
            const QMutexLocker locker(&heldLock_);
            held_.append(message);
            return true;
        }
        answer(message, connection);
        return true;
    }
    // The watcher answers the first question it holds, from the test's thread, as its own would.
    void answerFirstHeld(const QDBusConnection& connection) {
        const QMutexLocker locker(&heldLock_);
        if (!held_.isEmpty()) answer(held_.takeFirst(), connection);
    }

private:
    void answer(const QDBusMessage& message, const QDBusConnection& connection) const {
        const bool asksTheHost = message.member() == QLatin1String("Get");
        connection.send(asksTheHost ? message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered_.load())))
                                    : message.createErrorReply(QDBusError::UnknownProperty, QString()));
    }

    std::atomic<bool> hostRegistered_;
    std::atomic<int> asks_ = 0;
    const Answers answers_;
    QMutex heldLock_;
    QList<QDBusMessage> held_;
};

// A session bus with a desktop's connection that can own the watcher's name, and the
// application's connection the watch is made on. The watchers answer on a thread of their own, as
// the desktop's would in its own process.
class StatusNotifierWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktopThread_.start();
        QString failure;
        bus_ = PrivateSessionBus::start(failure);
        if (!bus_) GTEST_SKIP() << failure.toStdString();
        desktop_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-watch-desktop"));
        application_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-watch-application"));
        ASSERT_TRUE(desktop_.isConnected());
        ASSERT_TRUE(application_.isConnected());
        seen_ = new QDBusServiceWatcher(DBusStatusNotifierWatch::serviceName, application_,
                                        QDBusServiceWatcher::WatchForOwnerChange, &seenContext_);
        QObject::connect(seen_, &QDBusServiceWatcher::serviceOwnerChanged, &seenContext_,
                         [this](const QString&, const QString&, const QString& owner) { seenOwner_ = owner; });
    }
    void TearDown() override {
        desktop_.unregisterObject(DBusStatusNotifierWatch::objectPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-watch-desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-watch-application"));
        desktopThread_.quit();
        desktopThread_.wait();
        watchers_.clear();
    }

    ScriptedWatcher* makeWatcher(bool hostRegistered, Answers answers = Answers::atOnce) {
        watchers_.push_back(std::make_unique<ScriptedWatcher>(hostRegistered, answers));
        watchers_.back()->moveToThread(&desktopThread_);
        return watchers_.back().get();
    }

    // The watcher takes its name, or gives it up, and the application's connection has been told
    // before the test goes on: the bus tells of a change late on a loaded machine, and a watch made
    // for the next case would take the last case's change as its own watcher's restart.
    void runWatcher(ScriptedWatcher* watcher) {
        desktop_.unregisterObject(DBusStatusNotifierWatch::objectPath);
        ASSERT_TRUE(desktop_.registerVirtualObject(DBusStatusNotifierWatch::objectPath, watcher));
        ASSERT_TRUE(desktop_.registerService(DBusStatusNotifierWatch::serviceName));
        ASSERT_TRUE(processEventsUntil([this] { return seenOwner_ == desktop_.baseService(); }));
    }
    void endWatcher() {
        ASSERT_TRUE(desktop_.unregisterService(DBusStatusNotifierWatch::serviceName));
        ASSERT_TRUE(processEventsUntil([this] { return seenOwner_.isEmpty(); }));
    }
    // A host registers with the running watcher, or leaves it, and the watcher says so.
    void hostRegisters(ScriptedWatcher* watcher, bool registered) {
        watcher->setHostRegistered(registered);
        ASSERT_TRUE(desktop_.send(QDBusMessage::createSignal(
            DBusStatusNotifierWatch::objectPath, DBusStatusNotifierWatch::serviceName,
            registered ? DBusStatusNotifierWatch::hostRegisteredSignal : DBusStatusNotifierWatch::hostUnregisteredSignal)));
    }

    // Every signal the desktop sent so far has reached the application's event loop: a question the
    // application's own thread answers arrives after them.
    bool signalsDelivered() {
        const QString path = QStringLiteral("/kiv/delivered");
        ScriptedWatcher barrier(false);
        if (!application_.registerVirtualObject(path, &barrier)) return false;
        QDBusMessage get = QDBusMessage::createMethodCall(application_.baseService(), path,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << DBusStatusNotifierWatch::serviceName << QStringLiteral("IsStatusNotifierHostRegistered");
        const QDBusPendingCall delivered = desktop_.asyncCall(get);
        const bool answered = processEventsUntil([&] { return delivered.isFinished(); });
        application_.unregisterObject(path);
        return answered && !delivered.isError();
    }

    QThread desktopThread_;
    std::vector<std::unique_ptr<ScriptedWatcher>> watchers_;
    std::unique_ptr<PrivateSessionBus> bus_;
    QDBusConnection desktop_{QString()};
    QDBusConnection application_{QString()};
    // The watcher's owner as the application's connection last heard of it.
    QObject seenContext_;
    QDBusServiceWatcher* seen_ = nullptr;
    QString seenOwner_;
};

TEST_F(StatusNotifierWatchTest, TheHostIsReadFromTheWatcherOnceAndInTime) {
    struct Case {
        const char* name;
        std::optional<bool> watcherHost;  // no watcher at all without a value
        Answers answers;
        bool hostRegistered;
    };
    const Case cases[] = {
        {"no watcher on the bus", std::nullopt, Answers::atOnce, false},
        {"a watcher with a host", true, Answers::atOnce, true},
        {"a watcher without a host", false, Answers::atOnce, false},
        {"a watcher that never answers", true, Answers::never, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.watcherHost) runWatcher(makeWatcher(*row.watcherHost, row.answers));
        QElapsedTimer clock;
        clock.start();
        const DBusStatusNotifierWatch watch(application_);
        EXPECT_LT(clock.elapsed(), 500) << "the question holds the interface thread";
        if (row.hostRegistered)
            EXPECT_TRUE(processEventsUntil([&watch] { return watch.hostRegistered(); },
                                           int(DBusStatusNotifierWatch::askAgainDelays.front() * 1000)));
        else
            EXPECT_FALSE(watch.hostRegistered());
        if (row.watcherHost) endWatcher();
    }
}

TEST_F(StatusNotifierWatchTest, EveryComingGoingAndReturnOfTheWatcherIsTold) {
    DBusStatusNotifierWatch watch(application_);
    ASSERT_TRUE(processEventsUntil([&] { return watch.answered(); })) << "no watcher answers at once";
    EXPECT_FALSE(watch.hostRegistered());
    int changes = 0;
    QObject::connect(&watch, &StatusNotifierWatch::changed, [&] { ++changes; });
    ScriptedWatcher* watcher = makeWatcher(true);

    runWatcher(watcher);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 1; })) << "the watcher's coming was not told";
    endWatcher();
    ASSERT_TRUE(processEventsUntil([&] { return changes == 2; })) << "the watcher's going was not told";
    runWatcher(watcher);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 3; })) << "the watcher's return was not told";
    EXPECT_TRUE(watch.hostRegistered()) << "its host with it";
}

// The watcher restarted before its host registered: the tray went, and the application kept its
// plain window after the host came back, since only the watcher's owner changes were followed.
TEST_F(StatusNotifierWatchTest, TheTrayFollowsAHostThatRegistersAfterItsWatcherLeavesAndReturns) {
    ScriptedWatcher* first = makeWatcher(true);
    runWatcher(first);
    SystemTrayPresence tray([] { return false; }, [&] { return new DBusStatusNotifierWatch(application_); });
    ASSERT_TRUE(processEventsUntil([&] { return tray.statusNotifierHost(); })) << "the watcher's answer";
    ASSERT_TRUE(tray.available());
    ASSERT_FALSE(tray.polls());

    // The watcher restarts, its host not yet back: the plain window.
    endWatcher();
    ScriptedWatcher* second = makeWatcher(false);
    runWatcher(second);
    ASSERT_TRUE(processEventsUntil([&] { return !tray.available(); })) << "the tray stayed without a host";
    struct Step {
        const char* name;
        bool registered;
    };
    const Step steps[] = {{"the host registers after the watcher", true},
                          {"the host leaves", false},
                          {"the host returns", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int asksBefore = second->asks();
        hostRegisters(second, step.registered);
        EXPECT_TRUE(processEventsUntil([&] { return tray.available() == step.registered; }));
        EXPECT_GT(second->asks(), asksBefore);
    }
    // Nothing changes: nothing is asked.
    const int asksAtRest = second->asks();
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(second->asks(), asksAtRest);
}

TEST_F(StatusNotifierWatchTest, ABusThatGoesAwayLeavesAWatchThatAsksNothing) {
    runWatcher(makeWatcher(true));
    auto watch = std::make_unique<DBusStatusNotifierWatch>(application_);
    ASSERT_TRUE(processEventsUntil([&] { return watch->hostRegistered(); }));

    bus_->stop();
    // The connection is closed on Qt's bus thread, which then tells the watch of its lost names
    // through the event loop: a loaded machine may run the loop between the two.
    ASSERT_TRUE(processEventsUntil([&] { return !application_.isConnected(); }));
    EXPECT_TRUE(processEventsUntil([&] { return !watch->hostRegistered(); })) << "no bus, no host";
    watch.reset();

    QElapsedTimer clock;
    clock.start();
    const DBusStatusNotifierWatch onNoBus(application_);
    EXPECT_FALSE(onNoBus.hostRegistered());
    EXPECT_LT(clock.elapsed(), 500);
}

// A panel slow at login: the watcher answered its first question after the 2 s the question
// waited, and that answer was dropped as none, taken as "no host" and never asked again, so the
// application stayed a plain window for the whole session under a host already registered.
TEST_F(StatusNotifierWatchTest, AWatcherThatAnswersLateStillTakesTheIcon) {
    ManualClock clock;
    ScriptedWatcher* slow = makeWatcher(true, Answers::whenLet);
    runWatcher(slow);
    // An XEmbed tray stands too, as xfce4-panel holds both.
    SystemTrayPresence tray([] { return true; }, [&] { return new DBusStatusNotifierWatch(application_, clock); });
    ASSERT_TRUE(processEventsUntil([&] { return slow->asks() == 1; }));
    EXPECT_FALSE(tray.settled()) << "nothing is decided before the first answer's wait ends";

    clock.advance(DBusStatusNotifierWatch::askAgainDelays.front());
    EXPECT_TRUE(tray.settled()) << "the plain window, for now";
    EXPECT_FALSE(tray.available()) << "Qt's own look at the tray would wait for the silent watcher";
    ASSERT_TRUE(processEventsUntil([&] { return slow->asks() == 2; })) << "the silent watcher is asked again";

    // The watcher answers its first question 3 s after it was asked, and holds the second.
    clock.advance(1);
    slow->answerFirstHeld(desktop_);
    ASSERT_TRUE(processEventsUntil([&] { return tray.statusNotifierHost(); })) << "the late answer counts";
    EXPECT_TRUE(tray.available());
    // The answer took none of the application's own time: the icon is in the host's tray at once.
    EXPECT_EQ(clock.pendingTimers(), 0) << "an answered watcher is asked nothing more";
}

TEST_F(StatusNotifierWatchTest, AWatcherThatDropsAQuestionIsAskedAgainEverFurtherApartUntilItAnswers) {
    struct Case {
        const char* name;
        int unanswered;  // how many questions in a row go unanswered before the watcher answers
    };
    const Case cases[] = {{"the first question dropped", 1}, {"answers only long after", 8}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        ScriptedWatcher* silent = makeWatcher(false, row.unanswered == 1 ? Answers::afterTheFirst : Answers::never);
        runWatcher(silent);
        SystemTrayPresence tray([] { return true; }, [&] { return new DBusStatusNotifierWatch(application_, clock); });
        for (int asked = 1; asked <= row.unanswered; ++asked) {
            ASSERT_TRUE(processEventsUntil([&] { return silent->asks() == asked; }));
            EXPECT_FALSE(tray.available()) << "no XEmbed icon while the watcher is silent";
            clock.advance(clock.scheduledDelays().last());
        }
        if (row.unanswered == 1) {
            ASSERT_TRUE(processEventsUntil([&] { return tray.available(); })) << "the next question's answer counts";
            EXPECT_FALSE(tray.statusNotifierHost());
            EXPECT_EQ(clock.pendingTimers(), 0);
        } else {
            // Each wait doubles up to its bound, which then repeats.
            const QList<double> expected{2, 4, 8, 16, 30, 30, 30, 30};
            EXPECT_EQ(clock.scheduledDelays().mid(0, expected.size()), expected);
        }
        endWatcher();
    }
}

// A watcher that never answered but said a thousand times a second that a host registered: each
// signal asked again, and each question waited its two minutes, so the questions piled up to the
// session bus's cap and the application's memory and time grew with them.
TEST_F(StatusNotifierWatchTest, AWatcherThatSignalsWhileAQuestionIsPendingIsAskedOnceMore) {
    struct Case {
        const char* name;
        Answers answers;
    };
    const Case cases[] = {{"a watcher that never answers", Answers::never},
                          {"a watcher that answers late", Answers::whenLet}};
    constexpr int floods = 2000;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        ScriptedWatcher* watcher = makeWatcher(true, row.answers);
        runWatcher(watcher);
        DBusStatusNotifierWatch watch(application_, clock);
        const auto pending = [&watch] { return watch.findChildren<QDBusPendingCallWatcher*>().size(); };
        const auto flood = [&] {
            for (int signal = 0; signal < floods; ++signal) hostRegisters(watcher, true);
            ASSERT_TRUE(signalsDelivered());
        };
        ASSERT_TRUE(processEventsUntil([&] { return watcher->asks() == 1; }));

        flood();
        EXPECT_EQ(watcher->asks(), 1) << "a signal while a question is pending asks nothing yet";
        EXPECT_EQ(pending(), 1);

        if (row.answers == Answers::whenLet) {
            // The answer may be older than the signals: one more question, and only one.
            watcher->answerFirstHeld(desktop_);
            ASSERT_TRUE(processEventsUntil([&] { return watch.hostRegistered(); })) << "the late answer counts";
            ASSERT_TRUE(processEventsUntil([&] { return watcher->asks() == 2; })) << "the signals' question";
            watcher->answerFirstHeld(desktop_);
            ASSERT_TRUE(processEventsUntil([&] { return pending() == 0; }));
            EXPECT_EQ(watcher->asks(), 2);
            EXPECT_EQ(clock.pendingTimers(), 0) << "an answered watcher is asked nothing more";
        } else {
            // The unanswered question is asked again on its schedule, however many signals came.
            clock.advance(DBusStatusNotifierWatch::askAgainDelays.front());
            ASSERT_TRUE(processEventsUntil([&] { return watcher->asks() == 2; }));
            flood();
            EXPECT_EQ(watcher->asks(), 2);
            EXPECT_EQ(pending(), 2) << "the first question's answer is still taken when it comes";
        }
        endWatcher();
    }
}

}  // namespace
