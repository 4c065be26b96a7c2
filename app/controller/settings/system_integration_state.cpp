// Launch at login and the hot key, through the injected desktop services and the preferences.
#include "controller/settings/system_integration_state.h"

// The launch setting and the hot key's standing are read here at construction, because the
// callback registered below reports only changes that come after it.
SystemIntegrationState::SystemIntegrationState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent),
      launchAtLogin(*this, services.desktop.launchAtLogin.isEnabled()),
      activityHotKey(*this, HotKeyCombo::load(services.preferences)),
      activityHotKeyStanding(*this, services.desktop.hotKeys.standing()),
      services_(services),
      core_(core) {
    services_.desktop.hotKeys.setOnStandingChange(
        [this] { activityHotKeyStanding.set(services_.desktop.hotKeys.standing()); });
}

// The registered callback captures this object, so it is replaced with an empty one before the
// members go away.
SystemIntegrationState::~SystemIntegrationState() { services_.desktop.hotKeys.setOnStandingChange({}); }

void SystemIntegrationState::setLaunchAtLogin(bool enabled) {
    LaunchAtLogin& loginItem = services_.desktop.launchAtLogin;
    const std::optional<QString> failure = enabled ? loginItem.enable() : loginItem.disable();
    if (failure) core_.error.set(QStringLiteral("Launch at Login could not be changed: ") + *failure);
    // Read again even after a refusal, so the published value falls back to what the desktop
    // really does and not to what was asked.
    launchAtLogin.set(loginItem.isEnabled());
}

void SystemIntegrationState::setActivityHotKey(const std::optional<HotKeyCombo>& combo) {
    activityHotKey.set(combo);
    HotKeyCombo::save(combo, services_.preferences);
    // Nothing is learned from this call directly; the outcome shows through the standing callback.
    services_.desktop.hotKeys.registerCombo(combo);
}
