#pragma once
// Whether the application starts when the user logs in, behind an interface so that the model can
// switch it and tests can stand in for the desktop.

#include <QString>
#include <memory>
#include <optional>

class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    // Read from the system each time, so the answer is the desktop's, not a remembered request.
    virtual bool isEnabled() const = 0;
    // Nothing on success, else the sentence that says why the change failed.
    virtual std::optional<QString> enable() = 0;
    virtual std::optional<QString> disable() = 0;
};

// The XDG autostart entry "kiv-control.desktop" in autostartFolder, starting executable; the
// entry's presence is what counts as enabled.
std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(const QString& autostartFolder, const QString& executable);
// The same for this user ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart) and the
// running executable.
std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin();
