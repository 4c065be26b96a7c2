// Each reader compares the signature the message or the value carries with the interface's before
// it reads a byte of it.
#include "platform/hot_key/portal_replies.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>

namespace portal_replies {

namespace {

// Turns the portal's loosely typed D-Bus answers into plain values for the hot key center. Whole
// signals are judged by their signature, entries of a result map by their metatype and, for the
// shortcut list, also by the signature of what is to be read. A mismatch or a missing entry gives
// nullopt, or empty text for a property.
const QString sessionFolder = QStringLiteral("/org/freedesktop/portal/desktop/session/");

// A valid object path below the portal's session folder: a letter, digit or underscore in each
// element, no empty element.
bool isSessionPath(const QString& path) {
    if (!path.startsWith(sessionFolder) || path.size() == sessionFolder.size() || path.endsWith(QLatin1Char('/')))
        return false;
    // mid(1) drops the leading slash, which would otherwise split off an empty first element.
    // Below the folder, "1_42/kiv_1" passes, while "a//b" fails on its empty middle element.
    for (const QString& element : path.mid(1).split(QLatin1Char('/'))) {
        if (element.isEmpty()) return false;
        // isLetterOrNumber() also accepts letters such as "é", so the bound of 0x80 keeps to
        // ASCII.
        for (const QChar character : element)
            if (!(character.isLetterOrNumber() && character.unicode() < 0x80) && character != QLatin1Char('_'))
                return false;
    }
    return true;
}

}  // namespace

std::optional<Response> response(const QDBusMessage& signal) {
    // An exact match also guarantees two arguments, so at(0) and at(1) stay in range.
    if (signal.signature() != QLatin1String("ua{sv}")) return std::nullopt;
    const QList<QVariant> arguments = signal.arguments();
    Response answer;
    answer.code = arguments.at(0).toUInt();
    arguments.at(1).value<QDBusArgument>() >> answer.results;
    return answer;
}

std::optional<QString> sessionHandle(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    QString path;
    if (handle.metaType() == QMetaType::fromType<QString>())
        path = handle.toString();
    else if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        path = handle.value<QDBusObjectPath>().path();
    // A handle of another type leaves the path empty, which fails here too.
    if (!isSessionPath(path)) return std::nullopt;
    return path;
}

std::optional<QList<portal_shortcuts::Shortcut>> boundShortcuts(const QVariantMap& results) {
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (listed.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = listed.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})")) return std::nullopt;
    QList<portal_shortcuts::Shortcut> shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

QString textProperty(const portal_shortcuts::Shortcut& shortcut, const QString& name) {
    const QVariant value = shortcut.properties.value(name);
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

std::optional<Activation> activation(const QDBusMessage& signal) {
    // The match guarantees four arguments; the last two are left unread.
    if (signal.signature() != QLatin1String("osta{sv}")) return std::nullopt;
    const QList<QVariant> arguments = signal.arguments();
    return Activation{arguments.at(0).value<QDBusObjectPath>().path(), arguments.at(1).toString()};
}

}  // namespace portal_replies
