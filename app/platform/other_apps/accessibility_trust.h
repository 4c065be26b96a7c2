#pragma once
// Whether the desktop lets this application read and press other applications' controls, which
// the jump to a Cursor or Claude desktop session needs. The state is never cached here: every
// decision asks again.

#include <memory>

class DesktopOpener;

class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() const = 0;
    // Asks the desktop to show its own trust prompt where it has one; its answer is not used, the
    // caller asks isTrusted() again.
    virtual void promptForTrust() = 0;
    // Opens the desktop's accessibility settings where the user grants the trust; a refusal is
    // ignored.
    virtual void openSettings() = 0;
};

// AT-SPI2: trusted while the session has an accessibility bus (org.a11y.Bus) and its status says
// enabled (org.a11y.Status IsEnabled). The prompt sets that status enabled, which starts the bus
// where the desktop has AT-SPI; the settings step starts the first accessibility settings program
// found on the search path.
std::unique_ptr<AccessibilityTrust> makeAccessibilityTrust(DesktopOpener& opener);
