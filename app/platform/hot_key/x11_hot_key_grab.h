#pragma once
// One hot key grabbed on an X server: the passive key grab on every root window, so that the
// server sends the combination's presses to this client whichever window has the focus.

#include <QList>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

#include "models/settings/hot_key_combo.h"

// Why the server refused a grab, and whether only another client's hold stood in its way.
struct X11GrabRefusal {
    QString reason;
    bool heldByAnother = false;
    bool operator==(const X11GrabRefusal&) const = default;
};

class X11HotKeyGrab {
public:
    // Grabs through `connection`, which stays the caller's and must outlive the grab.
    explicit X11HotKeyGrab(xcb_connection_t* connection);
    ~X11HotKeyGrab();
    X11HotKeyGrab(const X11HotKeyGrab&) = delete;
    X11HotKeyGrab& operator=(const X11HotKeyGrab&) = delete;

    // Replaces the grabbed combination with this one, in every Caps Lock and Num Lock state and on
    // every key that types its symbol. Nothing on success; else why the server refused it, and
    // then nothing stays grabbed.
    std::optional<X11GrabRefusal> grab(const HotKeyCombo& combo);
    // Lets the grabbed combination go; harmless when there is none.
    void release();

    // The event is a press of the grabbed combination (any lock state) from the keyboard.
    bool isPress(const xcb_generic_event_t* event) const;

private:
    // The keys that type `symbol` in the keyboard mapping now in force; keys typing it without
    // Shift come first, and keys typing it only in another column are the fallback.
    QList<xcb_keycode_t> keyCodesTyping(xcb_keysym_t symbol) const;
    QList<xcb_window_t> rootWindows() const;
    // The refusal of the first failed request among `cookies`, after all of them are checked.
    std::optional<X11GrabRefusal> firstRefusal(const QList<xcb_void_cookie_t>& cookies) const;

    xcb_connection_t* connection_;
    QList<xcb_keycode_t> keyCodes_;
    uint16_t modifierBits_ = 0;
};
