#pragma once
// The hot key on a Wayland session, bound through the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts): the application asks for its one shortcut with the
// combination it would like, the desktop asks the user in its own dialog, and then tells the
// application of each press. Where the session bus answers for no such portal, nothing can be
// bound and the standing says so. The portal's name on the bus is followed for the application's
// life: a portal that starts late, or again after it ended, is asked anew, as is one that closes
// the session the key was bound in (ever further apart while it keeps closing it). The bus starts
// a portal on demand, so one that stops is asked again a few times, ever further apart, which
// starts it anew where the desktop installs it so.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "models/time/timer_source.h"
#include "platform/hot_key/hot_key_center.h"

class PortalHotKeyCenter final : public QObject, public HotKeyCenter {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    // The one shortcut the application binds.
    static inline const QString shortcutId = QStringLiteral("open-activity");
    static inline const QString shortcutDescription = QStringLiteral("Open the Kiv Control Activity window");

    static inline const QString awaitingNote = QStringLiteral("Confirm the hot key in the desktop's dialog.");
    static inline const QString declinedNote =
        QStringLiteral("The desktop did not bind the hot key. Record it again to be asked once more.");
    static inline const QString portalGoneNote =
        QStringLiteral("The desktop's shortcuts service stopped. The hot key is bound again once it is back.");
    // The waits before each question to a portal that went, in seconds: about four minutes in all,
    // after which only a portal that takes the name of its own accord is asked.
    static constexpr std::array<double, 8> returnAskDelays = {1, 2, 4, 8, 16, 30, 60, 120};
    static inline const QString keepsClosingNote =
        QStringLiteral("The desktop keeps removing the hot key. It is asked for again in a moment.");
    static inline const QString keptClosingNote =
        QStringLiteral("The desktop keeps removing the hot key. Record it again to be asked once more.");
    // The waits, in seconds, before a binding the desktop closed again, soon after it bound it, is
    // asked for anew: about four minutes in all, after which the row asks the user to record it
    // again. The first close of a binding that held is a restart of the desktop's shortcuts
    // service, and is asked for again at once.
    static constexpr std::array<double, 7> closedBindingDelays = {2, 4, 8, 16, 30, 60, 120};
    // How long a binding holds before the desktop's next close of it counts as a first one.
    static constexpr double heldBindingSeconds = 300;

    // Asks the bus whether the portal is there; until it answers the hot key counts as the
    // desktop's, and a combination registered meanwhile is bound once it does. Each later owner of
    // the portal's name is asked the same. `timers` spaces the questions to a portal that went.
    PortalHotKeyCenter(QDBusConnection bus, SystemLog& log, TimerSource& timers);
    ~PortalHotKeyCenter() override;

    void registerCombo(const std::optional<HotKeyCombo>& combo) override;
    HotKeyStanding standing() const override { return standing_; }

    // The portal's name of a combination's keys: "CTRL+ALT+LOGO+a" (the XDG shortcuts notation).
    static QString preferredTrigger(const HotKeyCombo& combo);

private:
    // `gone`: the portal that bound the key left the bus; a new one is waited for.
    enum class Portal { asking, present, absent, gone };
    using ResponseHandler = std::function<void(uint response, const QVariantMap& results)>;

    void askPortal();
    void portalAnswered(bool present);
    void portalOwnerChanged(const QString& newOwner);
    // Asks a portal that went once more after the next wait, which the bus answers by starting it,
    // while a combination is wanted.
    void askForReturn();
    // Forgets the session and the awaited answer of a portal that is no longer there.
    void forgetPortal();
    void bindWanted();
    void closeSession();
    void followSession(const QString& session);
    // The desktop closed the session of a bound key: asked for again at once the first time, then
    // ever further apart while it keeps closing it, then left to the user.
    void bindingClosed();
    void refuseForeignAnswer();
    // Calls a portal method that answers through a Request object's Response signal; the handler
    // runs once, and only while no later binding has started.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options, ResponseHandler handler);
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void setNote(const QString& note);

private slots:
    void responded(const QDBusMessage& message);
    void activated(const QDBusMessage& message);
    void sessionClosed(const QDBusMessage& message);

private:

    QDBusConnection bus_;
    SystemLog& log_;
    TimerSource& timers_;
    TimerHandle returnAsk_;
    // How many questions a portal that went has been asked since it went.
    std::size_t returnAsks_ = 0;
    Portal portal_ = Portal::asking;
    // Every question to the portal counts up: an answer to an earlier one is dropped.
    quint64 probe_ = 0;
    std::optional<HotKeyCombo> wanted_;
    HotKeyStanding standing_{HotKeyStanding::Reach::throughDesktop, {}};
    QString session_;
    // The portal confirmed the shortcut in `session_`: a close by the desktop then asks again.
    bool sessionBound_ = false;
    // How many bindings in a row the desktop closed, none of which held `heldBindingSeconds`; the
    // next binding after a wait, and a binding's hold.
    std::size_t closedBindings_ = 0;
    TimerHandle rebind_;
    TimerHandle bindingHeld_;
    // Every binding counts up: an answer to an earlier one is dropped.
    quint64 binding_ = 0;
    quint64 nextToken_ = 0;
    // The Request object whose Response is awaited, and what to do with it.
    QString pendingRequest_;
    ResponseHandler pendingHandler_;
    quint64 pendingBinding_ = 0;
};
