// The hot key on a Wayland session, against a global shortcuts portal of the test's own on a
// private session bus: the combination is asked for with its preferred trigger in a new session,
// the row hears that the desktop's dialog is waiting and then what the desktop bound, a press of
// the bound shortcut (and of no other) opens Activity, a cancelled dialog or a missing portal is
// said and logged, and switching off or recording anew closes the session it was bound in. A
// portal that starts after the application, restarts or closes the session is followed and the key
// bound again; answers of other types than the portal's interface gives are refused unread.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include "platform/hot_key/portal_hot_key_center.h"
#include "platform/hot_key/portal_shortcut.h"
#include "support-app/event_loop.h"
#include "support-app/fake_desktop.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"

namespace {

using portal_shortcuts::Shortcut;

// An entry of the shape a portal of another interface might list: no properties, a number.
struct ForeignEntry {
    QString id;
    int number = 0;
};
QDBusArgument& operator<<(QDBusArgument& argument, const ForeignEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.number;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, ForeignEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.number;
    argument.endStructure();
    return argument;
}

// What a hostile or mistaken portal answers in place of the interface's types.
enum class Hostility {
    none,
    // CreateSession's Response carries (u, ai) in place of (u, a{sv}).
    sessionResponseOfNumbers,
    // CreateSession's Response carries (u, a{ss}).
    sessionResponseOfStrings,
    // The session handle is a number.
    sessionHandleOfNumber,
    // BindShortcuts lists its shortcuts as a(si).
    shortcutEntriesOfAnotherShape,
    // BindShortcuts lists its shortcuts as plain strings.
    shortcutsAsStrings,
    // The bound shortcut's trigger description is a list.
    triggerDescriptionOfList,
};

// The portal's side: a session per CreateSession, each BindShortcuts recorded and answered (at
// once, or when the test lets the user answer the dialog), each Session.Close recorded.
class FakeShortcutsPortal final : public QDBusVirtualObject {
public:
    explicit FakeShortcutsPortal(QDBusConnection connection) : connection_(std::move(connection)) {
        portal_shortcuts::registerShortcutTypes();
        qDBusRegisterMetaType<ForeignEntry>();
        qDBusRegisterMetaType<QList<ForeignEntry>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == QLatin1String("Get")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
        } else if (message.member() == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0));
            const QString session = PortalHotKeyCenter::objectPath + "/session/" + sender(message) + "/" +
                                    options.value("session_handle_token").toString();
            const QString request = replyWithRequest(message, connection, options);
            sessions.append(session);
            if (hostility == Hostility::sessionResponseOfNumbers)
                respondWith(request, QVariant::fromValue(QList<int>{1, 2, 3}));
            else if (hostility == Hostility::sessionResponseOfStrings)
                respondWith(request, QVariant::fromValue(QMap<QString, QString>{{"session_handle", session}}));
            else if (hostility == Hostility::sessionHandleOfNumber)
                respond(request, 0, {{"session_handle", 5u}});
            else
                respond(request, 0, {{"session_handle", session}});
        } else if (message.member() == QLatin1String("BindShortcuts")) {
            Bind bind;
            bind.session = arguments.value(0).value<QDBusObjectPath>().path();
            bind.shortcuts = qdbus_cast<QList<Shortcut>>(arguments.value(1));
            bind.request = replyWithRequest(message, connection, qdbus_cast<QVariantMap>(arguments.value(3)));
            binds.append(bind);
            if (answersAtOnce) confirm(binds.size() - 1);
        } else if (message.member() == QLatin1String("Close")) {
            closed.append(message.path());
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    // The user answers the dialog of bind `index`: confirmed, with the desktop's own words for the
    // trigger, or cancelled.
    void confirm(qsizetype index, const QString& trigger = "Ctrl+Alt+Super+A") {
        if (hostility == Hostility::shortcutEntriesOfAnotherShape)
            return respond(binds.at(index).request, 0,
                           {{"shortcuts", QVariant::fromValue(QList<ForeignEntry>{{"open-activity", 7}})}});
        if (hostility == Hostility::shortcutsAsStrings)
            return respond(binds.at(index).request, 0, {{"shortcuts", QStringList{"open-activity"}}});
        if (hostility == Hostility::triggerDescriptionOfList) {
            const QList<Shortcut> bound{{"open-activity", {{"trigger_description", QStringList{"Ctrl", "A"}}}}};
            return respond(binds.at(index).request, 0, {{"shortcuts", QVariant::fromValue(bound)}});
        }
        QList<Shortcut> bound;
        for (const Shortcut& asked : binds.at(index).shortcuts)
            bound.append({asked.id, {{"description", asked.properties.value("description")},
                                     {"trigger_description", trigger}}});
        respond(binds.at(index).request, 0, {{"shortcuts", QVariant::fromValue(bound)}});
    }
    void cancel(qsizetype index) { respond(binds.at(index).request, 1, {}); }

    // The desktop passes a press of `shortcut` in `session`.
    void press(const QString& session, const QString& shortcut) {
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalHotKeyCenter::objectPath, PortalHotKeyCenter::interfaceName, "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(1) << QVariantMap();
        connection_.send(signal);
    }
    // A press in a signal of the wrong types: the session as a string, no timestamp.
    void pressOfWrongTypes(const QString& session, const QString& shortcut) {
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalHotKeyCenter::objectPath, PortalHotKeyCenter::interfaceName, "Activated");
        signal << session << shortcut;
        connection_.send(signal);
    }

    // The desktop ends `session` of its own accord.
    void closeSession(const QString& session) {
        QDBusMessage signal = QDBusMessage::createSignal(session, "org.freedesktop.portal.Session", "Closed");
        signal << QVariantMap();
        connection_.send(signal);
    }

    struct Bind {
        QString session;
        QList<Shortcut> shortcuts;
        QString request;
    };
    QList<Bind> binds;
    QStringList sessions;
    QStringList closed;
    bool answersAtOnce = true;
    Hostility hostility = Hostility::none;

private:
    static QString sender(const QDBusMessage& message) {
        QString name = message.service().mid(1);
        name.replace('.', '_');
        return name;
    }
    QString replyWithRequest(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options) {
        const QString path = PortalHotKeyCenter::objectPath + "/request/" + sender(message) + "/" +
                             options.value("handle_token").toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        return path;
    }
    void respond(const QString& request, uint code, const QVariantMap& results) {
        respondWith(request, results, code);
    }
    void respondWith(const QString& request, const QVariant& results, uint code = 0) {
        QDBusMessage signal = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        signal << code << results;
        connection_.send(signal);
    }

    QDBusConnection connection_;
};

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
        centre_ = std::make_unique<PortalHotKeyCenter>(*appConnection_, log);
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

}  // namespace
