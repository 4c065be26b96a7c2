// The global shortcuts portal's calls: CreateSession, then BindShortcuts with the one shortcut,
// each answered by the Response signal of a Request object whose path the caller names by its
// handle token; presses arrive as the Activated signal of the session, and the desktop's end of
// the session as its Closed signal.
#include "platform/hot_key/portal_hot_key_center.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <utility>

#include "platform/hot_key/portal_replies.h"
#include "platform/hot_key/portal_shortcut.h"
#include "platform/system/system_log.h"
#include "platform/x11/x11_key_symbols.h"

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

const QString noPortalReason = QStringLiteral(
    "this desktop passes no global keys to applications: no global shortcuts portal answers on the session bus");

}  // namespace

PortalHotKeyCenter::PortalHotKeyCenter(QDBusConnection bus, SystemLog& log, TimerSource& timers)
    : bus_(std::move(bus)), log_(log), timers_(timers) {
    portal_shortcuts::registerShortcutTypes();
    bus_.connect(serviceName, objectPath, interfaceName, QStringLiteral("Activated"), this,
                 SLOT(activated(QDBusMessage)));
    // A portal started late at login, or again after it ended, takes the name anew.
    auto* owners = new QDBusServiceWatcher(serviceName, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { portalOwnerChanged(newOwner); });
    askPortal();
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

void PortalHotKeyCenter::askPortal() {
    // The interface's version property answers only where the portal implements it.
    QDBusMessage probe = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    probe << interfaceName << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(probe, 5'000), this);
    const quint64 question = ++probe_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (question == probe_) portalAnswered(!finished->isError());
    });
}

void PortalHotKeyCenter::portalAnswered(bool present) {
    if (present) {
        portal_ = Portal::present;
        returnAsk_.cancel();
        returnAsks_ = 0;
        return bindWanted();
    }
    // A portal that left stays awaited as such, and is asked again while the bound allows; one
    // never seen means this desktop has none.
    if (portal_ == Portal::gone) return askForReturn();
    portal_ = Portal::absent;
    const HotKeyStanding nowhere{HotKeyStanding::Reach::nowhere, {}};
    if (standing_ == nowhere) return;
    standing_ = nowhere;
    standingChanged();
    if (wanted_) logHotKeyRefusal(log_, *wanted_, noPortalReason);
}

void PortalHotKeyCenter::portalOwnerChanged(const QString& newOwner) {
    // Whatever the old owner held (its sessions, the answers it owed) ended with it.
    forgetPortal();
    if (newOwner.isEmpty()) {
        ++probe_;
        if (portal_ == Portal::absent || portal_ == Portal::asking) return;
        portal_ = Portal::gone;
        setNote(wanted_ ? portalGoneNote : QString());
        returnAsks_ = 0;
        return askForReturn();
    }
    returnAsk_.cancel();
    askPortal();
}

void PortalHotKeyCenter::askForReturn() {
    if (!wanted_ || returnAsks_ >= returnAskDelays.size() || returnAsk_.isPending()) return;
    returnAsk_ = timers_.schedule(returnAskDelays.at(returnAsks_++), this, [this] {
        if (portal_ == Portal::gone && bus_.isConnected()) askPortal();
    });
}

void PortalHotKeyCenter::forgetPortal() {
    ++binding_;
    rebind_.cancel();
    bindingHeld_.cancel();
    followSession({});
    pendingHandler_ = nullptr;
}

void PortalHotKeyCenter::registerCombo(const std::optional<HotKeyCombo>& combo) {
    wanted_ = combo;
    // What the user records is asked for whatever the desktop did with the key before.
    closedBindings_ = 0;
    rebind_.cancel();
    switch (portal_) {
    case Portal::asking:
        return;
    case Portal::absent:
        if (combo) logHotKeyRefusal(log_, *combo, noPortalReason);
        return;
    case Portal::gone:
        setNote(combo ? portalGoneNote : QString());
        // A combination recorded anew asks a portal that has not come back another round.
        returnAsks_ = 0;
        return askForReturn();
    case Portal::present:
        return bindWanted();
    }
}

void PortalHotKeyCenter::bindWanted() {
    // A new combination is asked for in a session of its own: the desktop keeps what the user
    // confirmed for a session's shortcut, so only a new session offers the new keys.
    ++binding_;
    rebind_.cancel();
    bindingHeld_.cancel();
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
    if (response != responseSuccess) {
        setNote(declinedNote);
        logHotKeyRefusal(log_, *wanted_, QStringLiteral("the global shortcuts portal opened no session (response %1)").arg(response));
        return;
    }
    const std::optional<QString> session = portal_replies::sessionHandle(results);
    if (!session) return refuseForeignAnswer();
    followSession(*session);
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
    const std::optional<QList<Shortcut>> bound = portal_replies::boundShortcuts(results);
    if (!bound) return refuseForeignAnswer();
    for (const Shortcut& shortcut : *bound) {
        if (shortcut.id != shortcutId) continue;
        sessionBound_ = true;
        // Only a count of closes is forgotten once the binding holds.
        if (closedBindings_ > 0)
            bindingHeld_ = timers_.schedule(heldBindingSeconds, this, [this] { closedBindings_ = 0; });
        const QString trigger = portal_replies::textProperty(shortcut, QStringLiteral("trigger_description")).trimmed();
        setNote(trigger.isEmpty() ? QStringLiteral("The desktop bound the hot key.")
                                  : QStringLiteral("The desktop bound the hot key to %1.").arg(trigger.left(80)));
        return;
    }
    setNote(declinedNote);
    logHotKeyRefusal(log_, *wanted_, QStringLiteral("the global shortcuts portal bound no such shortcut"));
}

void PortalHotKeyCenter::refuseForeignAnswer() {
    setNote(declinedNote);
    logHotKeyRefusal(log_, *wanted_,
                     QStringLiteral("the global shortcuts portal answered with other types than its interface gives"));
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
    const std::optional<portal_replies::Response> response = portal_replies::response(message);
    if (!response) return refuseForeignAnswer();
    handler(response->code, response->results);
}

void PortalHotKeyCenter::activated(const QDBusMessage& message) {
    const std::optional<portal_replies::Activation> press = portal_replies::activation(message);
    if (session_.isEmpty() || !press || press->session != session_ || press->shortcutId != shortcutId) return;
    QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
}

void PortalHotKeyCenter::sessionClosed(const QDBusMessage& message) {
    if (session_.isEmpty() || message.path() != session_) return;
    const bool wasBound = sessionBound_;
    followSession({});
    // The desktop ended a session whose key it had bound (its shortcuts service restarted, say):
    // the key is asked for again. One it closed before binding is where the binding failed.
    if (wasBound) return bindingClosed();
    ++binding_;
    setNote(declinedNote);
    if (wanted_) logHotKeyRefusal(log_, *wanted_, QStringLiteral("the desktop closed the hot key's session"));
}

void PortalHotKeyCenter::bindingClosed() {
    ++binding_;
    bindingHeld_.cancel();
    const std::size_t closed = closedBindings_++;
    if (closed == 0) return bindWanted();
    if (closed > closedBindingDelays.size()) {
        setNote(keptClosingNote);
        if (wanted_) logHotKeyRefusal(log_, *wanted_, QStringLiteral("the desktop kept closing the hot key's session"));
        return;
    }
    setNote(keepsClosingNote);
    rebind_ = timers_.schedule(closedBindingDelays.at(closed - 1), this, [this] { bindWanted(); });
}

void PortalHotKeyCenter::followSession(const QString& session) {
    const QString closed = QStringLiteral("Closed");
    if (!session_.isEmpty())
        bus_.disconnect(serviceName, session_, sessionInterface, closed, this, SLOT(sessionClosed(QDBusMessage)));
    session_ = session;
    sessionBound_ = false;
    if (!session_.isEmpty())
        bus_.connect(serviceName, session_, sessionInterface, closed, this, SLOT(sessionClosed(QDBusMessage)));
}

void PortalHotKeyCenter::closeSession() {
    if (session_.isEmpty()) return;
    const QString session = session_;
    followSession({});
    bus_.asyncCall(QDBusMessage::createMethodCall(serviceName, session, sessionInterface, QStringLiteral("Close")));
}

void PortalHotKeyCenter::setNote(const QString& note) {
    const HotKeyStanding next{HotKeyStanding::Reach::throughDesktop, note};
    if (next == standing_) return;
    standing_ = next;
    standingChanged();
}
