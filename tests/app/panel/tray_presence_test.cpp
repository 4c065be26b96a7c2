// When the application asks Qt again whether the desktop has a tray: on a timer on X11, and on a
// StatusNotifier desktop (where each answer costs a bus connection) only when the watcher changes.
#include <gtest/gtest.h>

#include "panel/tray_presence.h"
#include "support-app/event_loop.h"

namespace {

// The session bus as the test sets it: with or without a host, and a watcher the test replaces.
class ScriptedStatusNotifierBus final : public StatusNotifierWatch {
public:
    explicit ScriptedStatusNotifierBus(bool host) : host_(host) {}
    bool hostRegistered() const override { return host_; }
    void replaceWatcher() { emit changed(); }
    // The watcher's answer to the question at the start comes late, and names a host.
    void answerWithAHost() {
        host_ = true;
        emit answered();
    }

private:
    bool host_;
};

}  // namespace

TEST(SystemTrayPresence, aStatusNotifierDesktopIsAskedAgainOnlyWhenItsWatcherChanges) {
    int asks = 0;
    bool trayShown = true;
    auto* bus = new ScriptedStatusNotifierBus(true);
    SystemTrayPresence presence([&] {
        ++asks;
        return trayShown;
    }, [&] { return bus; });
    int changes = 0;
    QObject::connect(&presence, &TrayPresence::changed, [&] { ++changes; });
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(presence.available());
    EXPECT_FALSE(presence.polls());

    trayShown = false;
    bus->replaceWatcher();
    EXPECT_EQ(asks, 2);
    EXPECT_FALSE(presence.available());
    EXPECT_EQ(changes, 1);
    trayShown = true;
    bus->replaceWatcher();
    EXPECT_TRUE(presence.available());
    EXPECT_EQ(changes, 2);
}

TEST(SystemTrayPresence, qtIsAskedBeforeTheBusIsLookedAt) {
    bool qtAsked = false;
    bool qtAskedBeforeTheBus = false;
    SystemTrayPresence presence([&] { return qtAsked = true; }, [&] {
        qtAskedBeforeTheBus = qtAsked;
        return new ScriptedStatusNotifierBus(true);
    });
    EXPECT_TRUE(qtAskedBeforeTheBus);
}

TEST(SystemTrayPresence, anX11TrayIsAskedOnATimerAndTheBusIsNotFollowed) {
    int asks = 0;
    auto* bus = new ScriptedStatusNotifierBus(false);
    SystemTrayPresence presence([&] {
        ++asks;
        return false;
    }, [&] { return bus; });
    EXPECT_TRUE(presence.polls());
    bus->replaceWatcher();
    EXPECT_EQ(asks, 1);
}

TEST(SystemTrayPresence, aHostTheWatcherNamesLateTakesTheTrayFromTheTimer) {
    int asks = 0;
    auto* bus = new ScriptedStatusNotifierBus(false);
    SystemTrayPresence presence([&] {
        ++asks;
        return true;
    }, [&] { return bus; });
    int changes = 0;
    QObject::connect(&presence, &TrayPresence::changed, [&] { ++changes; });
    ASSERT_TRUE(presence.polls()) << "until the watcher answers";
    EXPECT_FALSE(presence.statusNotifierHost());

    bus->answerWithAHost();
    EXPECT_TRUE(presence.statusNotifierHost());
    EXPECT_FALSE(presence.polls()) << "Qt is asked on the bus's word from now on";
    EXPECT_EQ(changes, 1) << "the icon is made anew for the host";
    const int asksThen = asks;
    bus->replaceWatcher();
    EXPECT_EQ(asks, asksThen + 1);
}
