#pragma once
// Whether the application starts when the user logs in, behind an interface so that the model can
// switch it and tests can stand in for the desktop.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/desktop_entry.h"

class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    // Read from the system each time, so the answer is the desktop's, not a remembered request.
    virtual bool isEnabled() const = 0;
    // Nothing on success, else the sentence that says why the change failed.
    virtual std::optional<QString> enable() = 0;
    virtual std::optional<QString> disable() = 0;
};

// The XDG autostart entry "kiv-control.desktop" in autostartFolder, starting executable, and
// naming the application's icon at `iconFile`, which `drawIcon` draws each time the entry is
// written (no icon where either is empty, or where the picture cannot be written); the entry's
// presence is what counts as enabled. An entry an earlier build wrote there, which named no icon
// and no window class, is brought up to date as this is made; one the user changed is left alone.
std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(const QString& autostartFolder, const QString& executable,
                                                 const QString& iconFile = {},
                                                 std::function<QImage()> drawIcon = {});
// The same for this user ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart) and the
// running executable, its icon in the user's icon theme folder
// ($XDG_DATA_HOME/icons/hicolor/256x256/apps/kiv-control.png), named by its path: a file the
// application writes, which needs no rights beyond the home's.
std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(std::function<QImage()> drawIcon);
