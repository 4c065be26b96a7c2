#pragma once
// Presses of the primary or secondary mouse button that go to another application's window, so
// that the pet can close its lists, and the tray's panel itself, when the user clicks elsewhere. Clicks in this application's
// own windows are never reported.

#include <functional>
#include <memory>

class OutsideClickMonitor {
public:
    virtual ~OutsideClickMonitor() = default;
    // Starts reporting outside presses to `onClick`, replacing any earlier watch. Each press is
    // reported on the main thread, on a later turn of the event loop than the one that saw it.
    virtual void install(std::function<void()> onClick) = 0;
    // Stops reporting; a press already queued is dropped. Harmless when nothing is installed.
    virtual void remove() = 0;
    virtual bool isInstalled() const = 0;
};

// Raw button presses of the X server on an X11 display; elsewhere (Wayland, offscreen) the
// application losing its activation counts as a click outside. On either, GNOME Shell's overview
// showing counts too. Call after the application object exists.
std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor();
