#pragma once
// Typing on an X11 display through the XTest extension: each character becomes one key symbol
// (a character beyond the BMP too, whatever UTF-16 makes of it) pressed and released on the key
// that types it. A symbol no key types unshifted is put for a while on a keycode the keyboard
// does not use, and that keycode is emptied again a second later, once every application has
// read the changed mapping, or before the next typing. Control characters are never typed, so
// no text sends Enter or Tab.

#include <QList>
#include <QTimer>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

#include "platform/other_apps/key_sink.h"

class X11KeySink final : public KeySink {
public:
    // Null when the server offers no XTest. `connection` must outlive the sink.
    static std::unique_ptr<X11KeySink> create(xcb_connection_t* connection);
    ~X11KeySink() override;

    // False, with nothing typed, when the keyboard has too few unused keycodes for the text's
    // unusual characters or the server refused a change.
    bool typeText(const QString& text) override;
    bool pressEscape() override;

    // The key symbol of a Unicode code point: Latin-1's own, else 0x01000000 plus the code point;
    // none for control characters and code points that are not characters.
    static std::optional<xcb_keysym_t> keySymbolOf(char32_t codePoint);
    // The key symbols of a text, one per code point; unpaired surrogates and control characters
    // are left out.
    static QList<xcb_keysym_t> keySymbolsOf(const QString& text);

private:
    explicit X11KeySink(xcb_connection_t* connection);
    bool pressSymbols(const QList<xcb_keysym_t>& symbols);
    void restoreBorrowedKeys();

    xcb_connection_t* connection_;
    QList<xcb_keycode_t> borrowed_;
    QTimer restoreTimer_;
};
