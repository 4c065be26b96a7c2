// The hot key on a Wayland session, against a global shortcuts portal of the test's own on a
// private session bus: the combination is asked for with its preferred trigger in a new session,
// the row hears that the desktop's dialog is waiting and then what the desktop bound, a press of
// the bound shortcut (and of no other) opens Activity, a cancelled dialog or a missing portal is
// said and logged, and switching off or recording anew closes the session it was bound in. A
// portal that starts after the application, restarts or closes the session is followed and the key
// bound again; answers of other types than the portal's interface gives are refused unread.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include "fakes/shortcuts-portal/fake_shortcuts_portal.h"
#include "platform/hot_key/portal_hot_key_center.h"
#include "platform/hot_key/portal_shortcut.h"
#include "support-app/event_loop.h"
#include "support-app/fake_desktop.h"
#include "support-app/manual_clock.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"
#include "support/build_tree.h"

namespace {

using fake_portal::FakeShortcutsPortal;
using fake_portal::Hostility;
using portal_shortcuts::Shortcut;

class PortalHotKeyCenterTest : public testing::Test {
protected:
    void SetUp() override {
        QString failure;
        bus_ = PrivateSessionBus::start(failure);
        ASSERT_TRUE(bus_) << failure.toStdString();
        appConnection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-shortcuts-app")));
        ASSERT_TRUE(appConnection_->isConnected());
    }

    void TearDown() override {
        centre_.reset();
        stopPortal();
        appConnection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-shortcuts-app"));
        bus_.reset();
    }

    // Each start of the portal is a process of its own: a connection with a new unique name.
    void startPortal(Hostility hostility = Hostility::none) {
        portalConnectionName_ = QStringLiteral("kiv-test-shortcuts-portal-%1").arg(++portalStarts_);
        portalConnection_ =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_->address(), portalConnectionName_));
        ASSERT_TRUE(portalConnection_->isConnected());
        portal_ = std::make_unique<FakeShortcutsPortal>(*portalConnection_);
        portal_->hostility = hostility;
        ASSERT_TRUE(portalConnection_->registerVirtualObject(PortalHotKeyCenter::objectPath, portal_.get(),
                                                             QDBusConnection::SubPath));
        ASSERT_TRUE(portalConnection_->registerService(PortalHotKeyCenter::serviceName));
    }

    // The portal's process ends: its name and its sessions go with its connection.
    void stopPortal() {
        if (!portalConnection_) return;
        portalConnection_->unregisterObject(PortalHotKeyCenter::objectPath, QDBusConnection::UnregisterTree);
        portal_.reset();
        portalConnection_.reset();
        QDBusConnection::disconnectFromBus(portalConnectionName_);
    }

    // The centre, with the model's follower of its standing and its press counted.
    void startCentre() {
        centre_ = std::make_unique<PortalHotKeyCenter>(*appConnection_, log, clock_);
        centre_->setOnStandingChange([this] { standings.append(centre_->standing()); });
        centre_->setOnFire([this] { ++presses; });
    }

    bool binds(qsizetype count) {
        return processEventsUntil([&] { return portal_->binds.size() >= count; });
    }
    bool notes(const QString& note) {
        return processEventsUntil([&] { return centre_->standing().desktopNote == note; });
    }

    FakeSystemLog log;
    QList<HotKeyStanding> standings;
    int presses = 0;
    ManualClock clock_;
    std::unique_ptr<PrivateSessionBus> bus_;
    int portalStarts_ = 0;
    QString portalConnectionName_;
    std::unique_ptr<QDBusConnection> portalConnection_;
    std::unique_ptr<QDBusConnection> appConnection_;
    std::unique_ptr<FakeShortcutsPortal> portal_;
    std::unique_ptr<PortalHotKeyCenter> centre_;
};

TEST(PortalHotKeyCenterTrigger, namesTheKeysAsTheDesktopsShortcutNotationDoes) {
    const std::pair<HotKeyCombo, const char*> cases[] = {
        {HotKeyCombo::defaultCombo(), "CTRL+ALT+LOGO+a"},
        {{36, HotKeyCombo::command | HotKeyCombo::shift}, "SHIFT+LOGO+Return"},
        {{40, HotKeyCombo::control | HotKeyCombo::option}, "CTRL+ALT+k"},
        {{18, HotKeyCombo::control}, "CTRL+1"},
        {{49, HotKeyCombo::option}, "ALT+space"},
        {{123, HotKeyCombo::control}, "CTRL+Left"},
        {{111, HotKeyCombo::control}, "CTRL+F12"},
        {{42, HotKeyCombo::control}, "CTRL+backslash"},
        {{83, HotKeyCombo::control}, "CTRL+KP_1"},
        {{76, HotKeyCombo::control}, "CTRL+KP_Enter"},
        // A key the desktop has no name for is left to the user to choose in its dialog.
        {{500, HotKeyCombo::control}, ""},
    };
    for (const auto& [combo, trigger] : cases)
        EXPECT_EQ(PortalHotKeyCenter::preferredTrigger(combo), QString::fromLatin1(trigger)) << combo.display().toStdString();
}

TEST_F(PortalHotKeyCenterTest, bindsTheHotKeyInTheDesktopsDialogAndOpensActivityOnItsPressesAlone) {
    startPortal();
    portal_->answersAtOnce = false;
    startCentre();
    EXPECT_EQ(centre_->standing().reach, HotKeyStanding::Reach::throughDesktop);
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(binds(1));
    const FakeShortcutsPortal::Bind asked = portal_->binds.at(0);
    ASSERT_EQ(asked.shortcuts.size(), 1);
    EXPECT_EQ(asked.shortcuts.at(0).id, "open-activity");
    EXPECT_EQ(asked.shortcuts.at(0).properties.value("preferred_trigger").toString(), "CTRL+ALT+LOGO+a");
    EXPECT_EQ(asked.shortcuts.at(0).properties.value("description").toString(), "Open the Kiv Control Activity window");
    EXPECT_EQ(centre_->standing(),
              (HotKeyStanding{HotKeyStanding::Reach::throughDesktop, "Confirm the hot key in the desktop's dialog."}));

    // Each press of the bound shortcut opens Activity; a press of another shortcut or of another
    // session's does not.
    portal_->confirm(0, "Ctrl+Alt+Meta+A");
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Meta+A."));
    portal_->press(asked.session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses == 1; }));
    portal_->press(asked.session, "something-else");
    portal_->press(PortalHotKeyCenter::objectPath + "/session/another/one", "open-activity");
    portal_->press(asked.session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses >= 2; }));
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

TEST_F(PortalHotKeyCenterTest, aCancelledDialogIsSaidAndLoggedAndRecordingAgainAsksInANewSession) {
    startPortal();
    portal_->answersAtOnce = false;
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(binds(1));
    portal_->cancel(0);
    ASSERT_TRUE(notes(PortalHotKeyCenter::declinedNote));
    EXPECT_EQ(log.lines, QStringList{"hotkey: registration failed for Ctrl+Alt+Super+A (the desktop's dialog was cancelled)"});

    const HotKeyCombo recorded{40, HotKeyCombo::control | HotKeyCombo::option};
    centre_->registerCombo(recorded);
    ASSERT_TRUE(binds(2));
    EXPECT_NE(portal_->binds.at(1).session, portal_->binds.at(0).session);
    EXPECT_EQ(portal_->binds.at(1).shortcuts.value(0).properties.value("preferred_trigger").toString(), "CTRL+ALT+k");
    ASSERT_TRUE(processEventsUntil([&] { return portal_->closed.contains(portal_->binds.at(0).session); }))
        << "the first session is closed";
    portal_->confirm(1, "Ctrl+Alt+K");
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+K."));

    // Off closes the session the hot key was bound in; a press it still passes opens nothing.
    centre_->registerCombo(std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return portal_->closed.contains(portal_->binds.at(1).session); }));
    EXPECT_EQ(centre_->standing(), (HotKeyStanding{HotKeyStanding::Reach::throughDesktop, {}}));
    portal_->press(portal_->binds.at(1).session, "open-activity");
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(presses, 0);
}

TEST_F(PortalHotKeyCenterTest, aCombinationRegisteredBeforeThePortalAnsweredIsBoundOnceItDoes) {
    startPortal();
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(binds(1));
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    EXPECT_EQ(standings.last().reach, HotKeyStanding::Reach::throughDesktop);
}

TEST_F(PortalHotKeyCenterTest, withoutAPortalOnTheBusNoGlobalKeyCanWorkAndEachCombinationIsLogged) {
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(processEventsUntil([&] { return centre_->standing().reach == HotKeyStanding::Reach::nowhere; }));
    ASSERT_EQ(standings.size(), 1) << "the model hears it";
    centre_->registerCombo(HotKeyCombo{36, HotKeyCombo::command | HotKeyCombo::shift});
    const QString reason = "this desktop passes no global keys to applications: no global shortcuts portal answers on "
                           "the session bus";
    EXPECT_EQ(log.lines, (QStringList{"hotkey: registration failed for Ctrl+Alt+Super+A (" + reason + ")",
                                      "hotkey: registration failed for Shift+Super+Return (" + reason + ")"}));
}

TEST_F(PortalHotKeyCenterTest, aPortalThatStartsAfterTheApplicationBindsTheHotKeyOnceItIsThere) {
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(processEventsUntil([&] { return centre_->standing().reach == HotKeyStanding::Reach::nowhere; }));

    startPortal();
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    EXPECT_EQ(centre_->standing().reach, HotKeyStanding::Reach::throughDesktop) << "the row offers recording again";
    portal_->press(portal_->binds.at(0).session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses == 1; }));
}

TEST_F(PortalHotKeyCenterTest, aPortalThatRestartsIsToldTheHotKeyAgainAndTheRowSaysWhileItIsGone) {
    startPortal();
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));

    stopPortal();
    ASSERT_TRUE(notes(PortalHotKeyCenter::portalGoneNote));
    EXPECT_EQ(centre_->standing().reach, HotKeyStanding::Reach::throughDesktop);

    startPortal();
    ASSERT_TRUE(binds(1)) << "the new portal is asked for the hot key";
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    portal_->press(portal_->binds.at(0).session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses == 1; }));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

TEST_F(PortalHotKeyCenterTest, aSessionTheDesktopClosesIsAskedForAnewAndItsPressesNoLongerCount) {
    startPortal();
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    const QString first = portal_->binds.at(0).session;

    portal_->closeSession(first);
    ASSERT_TRUE(binds(2));
    EXPECT_NE(portal_->binds.at(1).session, first);
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    portal_->press(first, "open-activity");
    portal_->press(portal_->binds.at(1).session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses >= 1; }));
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(presses, 1) << "only the new session's press opens Activity";
    EXPECT_FALSE(portal_->closed.contains(first)) << "a session the desktop closed is not closed again";
}

// A desktop that closed every session right after binding its key was asked again at once each
// time: hundreds of rounds of CreateSession and BindShortcuts a minute, a dialog each where the
// desktop asks the user, while the row said the key was bound.
TEST_F(PortalHotKeyCenterTest, aDesktopThatKeepsClosingTheBindingIsAskedEverFurtherApartAndTheRowSaysSo) {
    startPortal();
    portal_->closesEachSession = true;
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(binds(2)) << "the first close is the desktop's service restarting: asked again at once";
    ASSERT_TRUE(notes(PortalHotKeyCenter::keepsClosingNote));
    for (const double wait : PortalHotKeyCenter::closedBindingDelays) {
        SCOPED_TRACE(wait);
        const qsizetype asked = portal_->binds.size();
        processEventsUntil([] { return false; }, 50);
        EXPECT_EQ(portal_->binds.size(), asked) << "nothing is asked before the wait ends";
        clock_.advance(wait);
        ASSERT_TRUE(binds(asked + 1));
        const bool last = wait == PortalHotKeyCenter::closedBindingDelays.back();
        // The last round's close leaves the key to the user.
        ASSERT_TRUE(notes(last ? PortalHotKeyCenter::keptClosingNote : PortalHotKeyCenter::keepsClosingNote));
    }
    QList<double> waits = clock_.scheduledDelays();
    waits.removeAll(PortalHotKeyCenter::heldBindingSeconds);
    const QList<double> expected(PortalHotKeyCenter::closedBindingDelays.begin(),
                                 PortalHotKeyCenter::closedBindingDelays.end());
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(clock_.pendingTimers(), 0) << "nothing more is asked";
    EXPECT_EQ(log.lines, QStringList{"hotkey: registration failed for Ctrl+Alt+Super+A (the desktop kept closing the "
                                     "hot key's session)"});

    // Recording the key again asks once more; a binding that then holds makes the desktop's next
    // close a restart again, asked for at once.
    portal_->closesEachSession = false;
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(binds(qsizetype(expected.size()) + 3));
    ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    for (const int restart : {1, 2}) {
        SCOPED_TRACE(restart);
        clock_.advance(PortalHotKeyCenter::heldBindingSeconds);
        portal_->closeSession(portal_->binds.last().session);
        ASSERT_TRUE(binds(qsizetype(expected.size()) + 3 + restart));
        ASSERT_TRUE(notes("The desktop bound the hot key to Ctrl+Alt+Super+A."));
    }
}

TEST_F(PortalHotKeyCenterTest, answersOfOtherTypesThanThePortalsAreRefusedUnread) {
    const std::pair<Hostility, const char*> cases[] = {
        {Hostility::sessionResponseOfNumbers, "a Response of (u, ai)"},
        {Hostility::sessionResponseOfStrings, "a Response of (u, a{ss})"},
        {Hostility::sessionHandleOfNumber, "a session handle that is a number"},
        {Hostility::shortcutEntriesOfAnotherShape, "shortcuts listed as a(si)"},
        {Hostility::shortcutsAsStrings, "shortcuts listed as strings"},
    };
    for (const auto& [hostility, described] : cases) {
        SCOPED_TRACE(described);
        startPortal(hostility);
        startCentre();
        log.lines.clear();
        centre_->registerCombo(HotKeyCombo::defaultCombo());
        ASSERT_TRUE(notes(PortalHotKeyCenter::declinedNote));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_EQ(log.lines.at(0), "hotkey: registration failed for Ctrl+Alt+Super+A (the global shortcuts portal "
                                   "answered with other types than its interface gives)");
        centre_.reset();
        stopPortal();
    }
}

TEST_F(PortalHotKeyCenterTest, aTriggerDescriptionOfAnotherTypeIsLeftOutAndAPressOfOtherTypesOpensNothing) {
    startPortal(Hostility::triggerDescriptionOfList);
    startCentre();
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(notes("The desktop bound the hot key."));
    const QString session = portal_->binds.at(0).session;
    portal_->pressOfWrongTypes(session, "open-activity");
    portal_->press(session, "open-activity");
    ASSERT_TRUE(processEventsUntil([&] { return presses >= 1; }));
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(presses, 1);
}

// The desktop's bus starts its portal on demand, from a service file: here the tests' portal as a
// program of its own, which the test ends as a crash would.
class OnDemandPortalTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(services_.isValid());
        describePortal();
        QString failure;
        bus_ = PrivateSessionBus::start(failure, services_.path());
        ASSERT_TRUE(bus_) << failure.toStdString();
        application_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kiv-test-on-demand-app"));
        ASSERT_TRUE(application_.isConnected());
        centre_ = std::make_unique<PortalHotKeyCenter>(application_, log_, clock_);
    }
    void TearDown() override {
        centre_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-on-demand-app"));
        // The bus's end ends the portal it started, which loses its connection.
        bus_.reset();
    }

    void describePortal() {
        QFile file(servicePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[D-BUS Service]\nName=" + PortalHotKeyCenter::serviceName.toUtf8() +
                   "\nExec=" + QByteArray(kiv_build::shortcutsPortal) + "\n");
    }
    QString servicePath() const { return services_.filePath(PortalHotKeyCenter::serviceName + ".service"); }

    // The process that owns the portal's name, 0 while none does.
    uint portalProcess() {
        const QDBusReply<uint> pid = application_.interface()->servicePid(PortalHotKeyCenter::serviceName);
        return pid.isValid() ? pid.value() : 0;
    }
    bool notes(const QString& note) {
        return processEventsUntil([&] { return centre_->standing().desktopNote == note; });
    }

    QTemporaryDir services_{QStringLiteral("/tmp/kiv-services-XXXXXX")};
    FakeSystemLog log_;
    ManualClock clock_;
    std::unique_ptr<PrivateSessionBus> bus_;
    QDBusConnection application_{QString()};
    std::unique_ptr<PortalHotKeyCenter> centre_;
};

// A portal that crashed was never asked again: nothing started it, and the hot key stayed unbound
// for the session though the row said it would be bound again.
TEST_F(OnDemandPortalTest, aPortalThatStopsIsAskedAgainSoTheBusStartsItAndTheKeyIsBoundAgain) {
    const QString bound = "The desktop bound the hot key to Ctrl+Alt+Super+A.";
    centre_->registerCombo(HotKeyCombo::defaultCombo());
    ASSERT_TRUE(notes(bound)) << "the first question starts the portal";
    const uint first = portalProcess();
    ASSERT_NE(first, 0u);

    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(notes(PortalHotKeyCenter::portalGoneNote));
    EXPECT_EQ(portalProcess(), 0u) << "nothing starts the portal but a question";
    clock_.advance(PortalHotKeyCenter::returnAskDelays.front());
    ASSERT_TRUE(notes(bound)) << "the portal the bus started again binds the key";
    const uint second = portalProcess();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(log_.lines.isEmpty()) << log_.lines.join('\n').toStdString();

    // A portal the bus can no longer start is asked within a bound, ever further apart, then left.
    ASSERT_TRUE(QFile::remove(servicePath()));
    ASSERT_EQ(::kill(pid_t(second), SIGKILL), 0);
    ASSERT_TRUE(notes(PortalHotKeyCenter::portalGoneNote));
    for (const double wait : PortalHotKeyCenter::returnAskDelays) {
        ASSERT_TRUE(processEventsUntil([&] { return clock_.pendingTimers() == 1; })) << "asked again after " << wait;
        clock_.advance(wait);
    }
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(clock_.pendingTimers(), 0) << "the questions end";
    EXPECT_EQ(clock_.scheduledDelays().size(), 1 + PortalHotKeyCenter::returnAskDelays.size());
    EXPECT_EQ(centre_->standing().desktopNote, PortalHotKeyCenter::portalGoneNote) << "the row still says why";
}

}  // namespace
