#pragma once
// The hot key where the desktop offers no global hot keys to the application (a Wayland session,
// the offscreen platform): nothing is registered, each wanted combination is logged as refused,
// and the stored combination stays as it was for the next launch.

#include <QString>

#include "platform/hot_key/hot_key_center.h"

class UnavailableHotKeyCenter final : public HotKeyCenter {
public:
    // platformName names the display platform in the log line ("wayland", "offscreen", "xcb" on
    // XWayland).
    UnavailableHotKeyCenter(QString platformName, SystemLog& log);

    void registerCombo(const std::optional<HotKeyCombo>& combo) override;
    HotKeyStanding standing() const override { return {HotKeyStanding::Reach::nowhere, {}}; }

private:
    QString platformName_;
    SystemLog& log_;
};
