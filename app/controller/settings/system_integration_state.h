#pragma once
// The app's own place on the desktop: whether it starts at login, and the global hot key that
// opens the Activity window.

#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/settings/hot_key_combo.h"

class SystemIntegrationState final : public ModelState {
public:
    // Reads whether launch at login is on, then the stored hot key, in that order.
    SystemIntegrationState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~SystemIntegrationState() override;

    // Always the desktop's actual state, re-read after every change.
    Published<bool> launchAtLogin;
    // Absent means the hot key is switched off.
    Published<std::optional<HotKeyCombo>> activityHotKey;
    // What the desktop does with it, as the hot key centre last said.
    Published<HotKeyStanding> activityHotKeyStanding;

    // Turns launch at login on or off; a refusal becomes the error.
    void setLaunchAtLogin(bool enabled);
    // Keeps, stores and registers the combination (absent switches the hot key off). A combination
    // the desktop refuses stays chosen; the hot key centre logs the refusal.
    void setActivityHotKey(const std::optional<HotKeyCombo>& combo);

private:
    const ControllerServices& services_;
    CoreState& core_;
};
