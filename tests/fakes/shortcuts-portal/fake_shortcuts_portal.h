#pragma once
// A global shortcuts portal of the tests' own, on the connection it is given: a session per
// CreateSession, each BindShortcuts recorded and answered (at once, or when the test lets the user
// answer the dialog), each Session.Close recorded, each session closed right after its binding
// where a test makes it so (a desktop that keeps removing the key), and answers of other types than the portal's
// interface gives where a test makes it hostile. The tests run it in their own process, and
// kiv-shortcuts-portal runs it as a program a bus starts on demand.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>

#include "platform/hot_key/portal_hot_key_center.h"
#include "platform/hot_key/portal_shortcut.h"

namespace fake_portal {

using portal_shortcuts::Shortcut;

// An entry of the shape a portal of another interface might list: no properties, a number.
struct ForeignEntry {
    QString id;
    int number = 0;
};
inline QDBusArgument& operator<<(QDBusArgument& argument, const ForeignEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.number;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, ForeignEntry& entry) {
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

// The portal's side, answering on the thread of the connection it serves.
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
        if (closesEachSession) closeSession(binds.at(index).session);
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
    bool closesEachSession = false;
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

}  // namespace fake_portal
