#pragma once
// The one system-wide hot key of the application (it opens the Activity window). The model
// decides which combination is wanted; the backend behind this interface registers it and calls
// back when it is pressed.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "models/settings/hot_key_combo.h"

class SystemLog;

// What the desktop does with the application's hot key, as the settings row tells it.
struct HotKeyStanding {
    enum class Reach {
        // The application takes the combination from the desktop itself (an X11 grab).
        everywhere,
        // The desktop's shortcuts service binds it, after the user confirms it in the desktop's
        // own dialog; `desktopNote` says where that stands.
        throughDesktop,
        // This desktop passes no global keys to applications: no combination can work.
        nowhere,
    };
    Reach reach = Reach::everywhere;
    // What the desktop made of the combination, in the user's words; empty when it said nothing.
    QString desktopNote;

    bool operator==(const HotKeyStanding&) const = default;
};

class HotKeyCenter {
public:
    virtual ~HotKeyCenter() = default;
    // Replaces the registered hot key with this combination, or removes it when there is none.
    // A combination the desktop refuses leaves no hot key and is only logged.
    virtual void registerCombo(const std::optional<HotKeyCombo>& combo) = 0;

    // Where the desktop stands with the hot key; the model re-reads it on every change.
    virtual HotKeyStanding standing() const { return {}; }
    void setOnStandingChange(std::function<void()> onChange) { onStandingChange_ = std::move(onChange); }

    // What a press of the hot key does; the application's entry sets it once.
    void setOnFire(std::function<void()> onFire) { onFire_ = std::move(onFire); }
    // Runs the press's action when one is set. Backends call it on the main thread, on a later
    // turn of the event loop than the one that saw the press.
    void fire() const {
        if (onFire_) onFire_();
    }

protected:
    void standingChanged() const {
        if (onStandingChange_) onStandingChange_();
    }

private:
    std::function<void()> onFire_;
    std::function<void()> onStandingChange_;
};

// The one trace a refused registration leaves: "KivControl hotkey: registration failed for Ctrl+Alt+Super+A
// (<reason>)".
void logHotKeyRefusal(SystemLog& log, const HotKeyCombo& combo, const QString& reason);

// The X11 hot key when the application runs on an X11 display of its own; on a Wayland session
// (the Wayland platform, or XWayland, whose grabs see keys only while one of the application's
// windows has the focus) the desktop's global shortcuts portal where the session bus offers one;
// elsewhere (no portal, offscreen) a centre that registers nothing and logs each refused
// combination. Call after the application object exists.
std::unique_ptr<HotKeyCenter> makeHotKeyCenter(SystemLog& log);
