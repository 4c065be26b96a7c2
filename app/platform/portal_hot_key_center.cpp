// The global shortcuts portal's calls: CreateSession, then BindShortcuts with the one shortcut,
// each answered by the Response signal of a Request object whose path the caller names by its
// handle token; presses arrive as the Activated signal of the session.
#include "platform/portal_hot_key_center.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaObject>
#include <utility>

#include "platform/portal_shortcut.h"
#include "platform/system_log.h"
#include "platform/x11_key_symbols.h"

namespace {

using portal_shortcuts::Shortcut;

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal's answer codes of a Response.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

// The XKB names of the key symbols a hot key can hold, for those that are no single letter or digit.
QString xkbKeyName(xcb_keysym_t symbol) {
    if ((symbol >= 'a' && symbol <= 'z') || (symbol >= '0' && symbol <= '9')) return QString(QChar(char16_t(symbol)));
    if (symbol >= 0xffbe && symbol <= 0xffd1) return QStringLiteral("F%1").arg(symbol - 0xffbe + 1);
    if (symbol >= 0xffb0 && symbol <= 0xffb9) return QStringLiteral("KP_%1").arg(symbol - 0xffb0);
    struct Named {
        xcb_keysym_t symbol;
        const char* name;
    };
    static constexpr Named names[] = {
        {0x0020, "space"},     {0xff0d, "Return"},       {0xff09, "Tab"},          {0xff1b, "Escape"},
        {0xff08, "BackSpace"}, {0xffff, "Delete"},       {0xff50, "Home"},         {0xff57, "End"},
        {0xff55, "Prior"},     {0xff56, "Next"},         {0xff63, "Insert"},       {0xff51, "Left"},
        {0xff53, "Right"},     {0xff54, "Down"},         {0xff52, "Up"},           {0x002d, "minus"},
        {0x003d, "equal"},     {0x005b, "bracketleft"},  {0x005d, "bracketright"}, {0x005c, "backslash"},
        {0x003b, "semicolon"}, {0x0027, "apostrophe"},   {0x002c, "comma"},        {0x002e, "period"},
        {0x002f, "slash"},     {0x0060, "grave"},        {0xffae, "KP_Decimal"},   {0xffaa, "KP_Multiply"},
        {0xffab, "KP_Add"},    {0xffaf, "KP_Divide"},    {0xff8d, "KP_Enter"},     {0xffad, "KP_Subtract"},
        {0xffbd, "KP_Equal"},
    };
    for (const Named& named : names)
        if (named.symbol == symbol) return QString::fromLatin1(named.name);
    return {};
}

// A Request's object path is the portal's prefix, the caller's unique bus name without its colon
// and with its dots as underscores, and the handle token.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalHotKeyCenter::objectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The bound shortcuts a BindShortcuts answer lists.
QList<Shortcut> boundShortcuts(const QVariantMap& results) {
    QList<Shortcut> shortcuts;
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (!listed.canConvert<QDBusArgument>()) return shortcuts;
    const QDBusArgument argument = listed.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType) return shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

}  // namespace

PortalHotKeyCenter::PortalHotKeyCenter(QDBusConnection bus, SystemLog& log) : bus_(std::move(bus)), log_(log) {
    portal_shortcuts::registerShortcutTypes();
    bus_.connect(serviceName, objectPath, interfaceName, QStringLiteral("Activated"), this,
                 SLOT(activated(QDBusMessage)));
    // The interface's version property answers only where the portal implements it.
    QDBusMessage probe = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    probe << interfaceName << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(probe, 5'000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        portalAnswered(!finished->isError());
    });
}

PortalHotKeyCenter::~PortalHotKeyCenter() { closeSession(); }

QString PortalHotKeyCenter::preferredTrigger(const HotKeyCombo& combo) {
    QStringList parts;
    if (combo.modifiers & HotKeyCombo::control) parts << QStringLiteral("CTRL");
    if (combo.modifiers & HotKeyCombo::option) parts << QStringLiteral("ALT");
    if (combo.modifiers & HotKeyCombo::shift) parts << QStringLiteral("SHIFT");
    if (combo.modifiers & HotKeyCombo::command) parts << QStringLiteral("LOGO");
    const std::optional<xcb_keysym_t> symbol = X11KeySymbols::keySymbol(combo.keyCode);
    const QString key = symbol ? xkbKeyName(*symbol) : QString();
    // A key without a name is left to the user to choose in the desktop's dialog.
    if (key.isEmpty()) return {};
    parts << key;
    return parts.join(QLatin1Char('+'));
}

void PortalHotKeyCenter::portalAnswered(bool present) {
    portal_ = present ? Portal::present : Portal::absent;
    if (!present) {
        standing_ = {HotKeyStanding::Reach::nowhere, {}};
        standingChanged();
        if (wanted_)
            logHotKeyRefusal(log_, *wanted_,
                             QStringLiteral("this desktop passes no global keys to applications: no global shortcuts "
                                            "portal answers on the session bus"));
        return;
    }
    bindWanted();
}

void PortalHotKeyCenter::registerCombo(const std::optional<HotKeyCombo>& combo) {
    wanted_ = combo;
    if (portal_ == Portal::asking) return;
    if (portal_ == Portal::absent) {
        if (combo)
            logHotKeyRefusal(log_, *combo,
                             QStringLiteral("this desktop passes no global keys to applications: no global shortcuts "
                                            "portal answers on the session bus"));
        return;
    }
    bindWanted();
}

void PortalHotKeyCenter::bindWanted() {
    // A new combination is asked for in a session of its own: the desktop keeps what the user
    // confirmed for a session's shortcut, so only a new session offers the new keys.
    ++binding_;
    closeSession();
    if (!wanted_) {
        setNote({});
        return;
    }
    setNote(awaitingNote);
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("kiv_session_%1").arg(++nextToken_)}},
            [this](uint response, const QVariantMap& results) { sessionCreated(response, results); });
}

void PortalHotKeyCenter::sessionCreated(uint response, const QVariantMap& results) {
    session_ = results.value(QStringLiteral("session_handle")).toString();
    if (response != responseSuccess || session_.isEmpty()) {
        session_.clear();
        setNote(declinedNote);
        logHotKeyRefusal(log_, *wanted_, QStringLiteral("the global shortcuts portal opened no session (response %1)").arg(response));
        return;
    }
    QVariantMap properties{{QStringLiteral("description"), shortcutDescription}};
    const QString trigger = preferredTrigger(*wanted_);
    if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
    const QList<Shortcut> shortcuts{{shortcutId, properties}};
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()}, {},
            [this](uint answer, const QVariantMap& bound) { shortcutsBound(answer, bound); });
}

void PortalHotKeyCenter::shortcutsBound(uint response, const QVariantMap& results) {
    if (response != responseSuccess) {
        setNote(declinedNote);
        logHotKeyRefusal(log_, *wanted_,
                         response == responseCancelled
                             ? QStringLiteral("the desktop's dialog was cancelled")
                             : QStringLiteral("the global shortcuts portal refused it (response %1)").arg(response));
        return;
    }
    for (const Shortcut& shortcut : boundShortcuts(results)) {
        if (shortcut.id != shortcutId) continue;
        const QString trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString().trimmed();
        setNote(trigger.isEmpty() ? QStringLiteral("The desktop bound the hot key.")
                                  : QStringLiteral("The desktop bound the hot key to %1.").arg(trigger.left(80)));
        return;
    }
    setNote(declinedNote);
    logHotKeyRefusal(log_, *wanted_, QStringLiteral("the global shortcuts portal bound no such shortcut"));
}

void PortalHotKeyCenter::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                 ResponseHandler handler) {
    const QString token = QStringLiteral("kiv_%1").arg(++nextToken_);
    options.insert(QStringLiteral("handle_token"), token);
    // Listening before the call, so that an answer sent at once is not missed.
    if (!pendingRequest_.isEmpty())
        bus_.disconnect(serviceName, pendingRequest_, requestInterface, QStringLiteral("Response"), this,
                        SLOT(responded(QDBusMessage)));
    pendingRequest_ = requestPath(bus_, token);
    pendingHandler_ = std::move(handler);
    pendingBinding_ = binding_;
    bus_.connect(serviceName, pendingRequest_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(responded(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 10'000), this);
    const quint64 binding = binding_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, binding](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (binding != binding_ || !finished->isError()) return;
        setNote(declinedNote);
        if (wanted_) logHotKeyRefusal(log_, *wanted_, finished->error().message().left(200));
    });
}

void PortalHotKeyCenter::responded(const QDBusMessage& message) {
    if (message.path() != pendingRequest_ || !pendingHandler_) return;
    const ResponseHandler handler = std::exchange(pendingHandler_, nullptr);
    if (pendingBinding_ != binding_) return;
    const QList<QVariant> arguments = message.arguments();
    QVariantMap results;
    if (arguments.size() >= 2 && arguments.at(1).canConvert<QDBusArgument>()) arguments.at(1).value<QDBusArgument>() >> results;
    handler(arguments.value(0).toUInt(), results);
}

void PortalHotKeyCenter::activated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2) return;
    if (arguments.at(0).value<QDBusObjectPath>().path() != session_ || arguments.at(1).toString() != shortcutId) return;
    QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
}

void PortalHotKeyCenter::closeSession() {
    if (session_.isEmpty()) return;
    bus_.asyncCall(QDBusMessage::createMethodCall(serviceName, std::exchange(session_, QString()), sessionInterface,
                                                  QStringLiteral("Close")));
}

void PortalHotKeyCenter::setNote(const QString& note) {
    const HotKeyStanding next{HotKeyStanding::Reach::throughDesktop, note};
    if (next == standing_) return;
    standing_ = next;
    standingChanged();
}
