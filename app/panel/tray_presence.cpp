// Looking at the desktop's tray: a StatusNotifier host on the bus's word, else the XEmbed tray's
// manager every second.
#include "panel/tray_presence.h"

#include "platform/x11/x11_tray_colors.h"

SystemTrayPresence::SystemTrayPresence(QObject* parent)
    : SystemTrayPresence(&xembedTrayPresent, [] { return new DBusStatusNotifierWatch(); }, TimerSource::system(),
                         parent) {}

SystemTrayPresence::SystemTrayPresence(std::function<bool()> xembedTray,
                                       const std::function<StatusNotifierWatch*()>& watchBus, TimerSource& timers,
                                       QObject* parent)
    : TrayPresence(parent), xembedTray_(std::move(xembedTray)), timers_(timers), bus_(watchBus()) {
    bus_->setParent(this);
    connect(bus_, &StatusNotifierWatch::changed, this, &SystemTrayPresence::look);
    if (!bus_->answered()) return;
    settled_ = true;
    host_ = bus_->hostRegistered();
    if (host_) return;
    xembed_ = bus_->watcherAnswers() && xembedTray_();
    lookAgainLater();
}

bool SystemTrayPresence::hostCountsInApplicationPixels() const { return qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

void SystemTrayPresence::lookAgainLater() {
    // Within a second of a tray that starts: each look schedules the next while no host holds it.
    if (!nextLook_.isPending()) nextLook_ = timers_.schedule(lookIntervalSeconds, this, [this] { look(); });
}

void SystemTrayPresence::look() {
    if (!bus_->answered()) return;
    const bool settling = !settled_;
    settled_ = true;
    const bool host = bus_->hostRegistered();
    // Under a host the XEmbed tray is not looked at: the host's item holds the icon. Qt's first
    // look at the tray, when its icon is made, asks the watcher and waits for the answer, so an
    // XEmbed tray is taken only once the watcher answers (or while its icon already stands).
    const bool xembed = host ? xembed_ : (xembed_ || bus_->watcherAnswers()) && xembedTray_();
    if (host) nextLook_.cancel();
    else lookAgainLater();
    if (!settling && host == host_ && xembed == xembed_) return;
    host_ = host;
    xembed_ = xembed;
    // A change of kind counts too: the icon is made anew for the tray that holds it.
    emit changed();
}
