#pragma once
// The one system-wide hot key of the application (it opens the Activity window). The model
// decides which combination is wanted; the backend behind this interface registers it and calls
// back when it is pressed.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "models/hot_key_combo.h"

class QString;
class SystemLog;

class HotKeyCenter {
public:
    virtual ~HotKeyCenter() = default;
    // Replaces the registered hot key with this combination, or removes it when there is none.
    // A combination the desktop refuses leaves no hot key and is only logged.
    virtual void registerCombo(const std::optional<HotKeyCombo>& combo) = 0;

    // What a press of the hot key does; the application's entry sets it once.
    void setOnFire(std::function<void()> onFire) { onFire_ = std::move(onFire); }
    // Runs the press's action when one is set. Backends call it on the main thread, on a later
    // turn of the event loop than the one that saw the press.
    void fire() const {
        if (onFire_) onFire_();
    }

private:
    std::function<void()> onFire_;
};

// The one trace a refused registration leaves: "KivControl hotkey: registration failed for Ctrl+Alt+Super+A
// (<reason>)".
void logHotKeyRefusal(SystemLog& log, const HotKeyCombo& combo, const QString& reason);

// The X11 hot key when the application runs on an X11 display; elsewhere (Wayland, offscreen) a
// centre that registers nothing and logs each refused combination. Call after the application
// object exists.
std::unique_ptr<HotKeyCenter> makeHotKeyCenter(SystemLog& log);
