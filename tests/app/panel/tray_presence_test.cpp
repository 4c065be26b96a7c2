// How the application looks at the desktop's tray: a StatusNotifier host on the bus's word alone,
// the XEmbed tray on a timer while no host holds the tray, and a change of the tray's kind told as
// a change, so that an application started under a host moves to an XEmbed tray that starts after
// the host quits, and back.
#include <gtest/gtest.h>

#include "panel/tray_presence.h"
#include "support-app/manual_clock.h"

namespace {

// The session bus as the test sets it: a host that registers and leaves.
class ScriptedStatusNotifierBus final : public StatusNotifierWatch {
public:
    explicit ScriptedStatusNotifierBus(bool host, bool answered = true) : host_(host), answered_(answered) {}
    bool hostRegistered() const override { return host_; }
    bool answered() const override { return answered_; }
    void setHost(bool host) {
        host_ = host;
        answered_ = true;
        emit changed();
    }

private:
    bool host_;
    bool answered_;
};

// The presence over a scripted bus and an XEmbed tray the test starts and ends, its looks falling
// due as the test moves the clock.
struct ScriptedDesktop {
    explicit ScriptedDesktop(bool host, bool xembed, bool answered = true)
        : bus(new ScriptedStatusNotifierBus(host, answered)), xembedTray(xembed),
          presence([this] {
              ++xembedLooks;
              return xembedTray;
          }, [this] { return bus; }, clock) {
        QObject::connect(&presence, &TrayPresence::changed, [this] { ++changes; });
    }
    // A tray started now takes the icon at the next look, a second later and not before.
    void expectTheNextLookToFindTheXEmbedTray() {
        xembedTray = true;
        clock.advance(SystemTrayPresence::lookIntervalSeconds - 0.1);
        EXPECT_FALSE(presence.available()) << "looked before the second was out";
        clock.advance(0.1);
        EXPECT_TRUE(presence.available()) << "the XEmbed tray did not take the icon within a second";
    }
    ManualClock clock;
    ScriptedStatusNotifierBus* bus;
    bool xembedTray;
    int xembedLooks = 0;
    int changes = 0;
    SystemTrayPresence presence;
};

TEST(SystemTrayPresence, underAHostTheBusAloneIsFollowedAndNoXEmbedTrayIsLookedAt) {
    ScriptedDesktop desktop(true, true);
    EXPECT_TRUE(desktop.presence.available());
    EXPECT_TRUE(desktop.presence.statusNotifierHost());
    EXPECT_FALSE(desktop.presence.polls());
    desktop.clock.advance(10 * SystemTrayPresence::lookIntervalSeconds);
    EXPECT_EQ(desktop.xembedLooks, 0);
}

// xfce4-panel holds both kinds of tray: an icon made for its XEmbed tray before the watcher named
// its host would have fixed Qt's choice of tray on its D-Bus one for the process's life.
TEST(SystemTrayPresence, nothingIsDecidedBeforeTheWatcherAnswers) {
    ScriptedDesktop desktop(false, true, false);
    EXPECT_FALSE(desktop.presence.settled());
    EXPECT_FALSE(desktop.presence.polls());
    EXPECT_EQ(desktop.xembedLooks, 0);
    desktop.bus->setHost(true);
    EXPECT_TRUE(desktop.presence.settled());
    EXPECT_TRUE(desktop.presence.statusNotifierHost());
    EXPECT_EQ(desktop.changes, 1);
    EXPECT_EQ(desktop.xembedLooks, 0);
}

TEST(SystemTrayPresence, anXEmbedTrayIsLookedAtOnATimerWhileNoHostHoldsTheTray) {
    ScriptedDesktop desktop(false, false);
    EXPECT_FALSE(desktop.presence.available());
    EXPECT_TRUE(desktop.presence.polls());
    // Looks go on while no tray answers.
    desktop.clock.advance(5 * SystemTrayPresence::lookIntervalSeconds);
    EXPECT_EQ(desktop.xembedLooks, 6);
    EXPECT_TRUE(desktop.presence.polls());
    desktop.expectTheNextLookToFindTheXEmbedTray();
    EXPECT_FALSE(desktop.presence.statusNotifierHost());
    EXPECT_EQ(desktop.changes, 1);
}

// The application started under xfce4-panel, which quits, and trayer starts after it.
TEST(SystemTrayPresence, anXEmbedTrayThatStartsAfterTheHostQuitsTakesTheIconAndAHostThatReturnsTakesItBack) {
    ScriptedDesktop desktop(true, false);
    desktop.bus->setHost(false);
    EXPECT_FALSE(desktop.presence.available()) << "the plain window, for now";
    EXPECT_TRUE(desktop.presence.polls());
    EXPECT_EQ(desktop.changes, 1);

    desktop.expectTheNextLookToFindTheXEmbedTray();
    EXPECT_FALSE(desktop.presence.statusNotifierHost());
    EXPECT_EQ(desktop.changes, 2);

    desktop.bus->setHost(true);
    EXPECT_TRUE(desktop.presence.statusNotifierHost()) << "the host's item again";
    EXPECT_FALSE(desktop.presence.polls());
    EXPECT_EQ(desktop.changes, 3) << "a change of kind is a change";

    // A host that quits while the XEmbed tray runs leaves the icon to that tray at once.
    desktop.bus->setHost(false);
    EXPECT_TRUE(desktop.presence.available());
    EXPECT_FALSE(desktop.presence.statusNotifierHost());
    EXPECT_EQ(desktop.changes, 4);
}

}  // namespace
