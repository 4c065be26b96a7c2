// Passive key grabs on the root windows, checked one by one so that a refusal is known at once.
#include "platform/hot_key/x11_hot_key_grab.h"

#include <cstdlib>
#include <memory>

#include "platform/x11/x11_key_symbols.h"

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

X11GrabRefusal refusalOf(uint8_t errorCode) {
    // BadAccess is the server's answer when another client holds the same combination.
    if (errorCode == XCB_ACCESS)
        return {QStringLiteral("X error 10: another application already uses this combination"), true};
    return {QStringLiteral("X error %1").arg(errorCode)};
}

}  // namespace

X11HotKeyGrab::X11HotKeyGrab(xcb_connection_t* connection) : connection_(connection) {}

X11HotKeyGrab::~X11HotKeyGrab() {
    release();
}

std::optional<X11GrabRefusal> X11HotKeyGrab::grab(const HotKeyCombo& combo) {
    release();
    const std::optional<xcb_keysym_t> symbol = X11KeySymbols::keySymbol(combo.keyCode);
    if (!symbol) return X11GrabRefusal{QStringLiteral("no X key symbol is known for key code %1").arg(combo.keyCode)};
    const QList<xcb_keycode_t> keyCodes = keyCodesTyping(*symbol);
    if (keyCodes.isEmpty()) return X11GrabRefusal{QStringLiteral("the keyboard layout has no key for this symbol")};

    keyCodes_ = keyCodes;
    modifierBits_ = X11KeySymbols::modifierBits(combo.modifiers);
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : rootWindows())
        for (const xcb_keycode_t keyCode : keyCodes_)
            for (const uint16_t lock : X11KeySymbols::lockVariants)
                cookies << xcb_grab_key_checked(connection_, 1, root, modifierBits_ | lock, keyCode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (std::optional<X11GrabRefusal> refusal = firstRefusal(cookies)) {
        release();
        return refusal;
    }
    return std::nullopt;
}

void X11HotKeyGrab::release() {
    if (keyCodes_.isEmpty()) return;
    // Only this client's own grabs go; one another client holds is not touched. The server serves
    // its clients in an order of its own, so the release waits until it has been done: another
    // client (the next copy of the app) that grabs once this returns is not refused.
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : rootWindows())
        for (const xcb_keycode_t keyCode : keyCodes_)
            for (const uint16_t lock : X11KeySymbols::lockVariants)
                cookies << xcb_ungrab_key_checked(connection_, keyCode, root, modifierBits_ | lock);
    for (const xcb_void_cookie_t cookie : cookies)
        std::free(xcb_request_check(connection_, cookie));
    keyCodes_.clear();
    modifierBits_ = 0;
}

bool X11HotKeyGrab::isPress(const xcb_generic_event_t* event) const {
    // A press the server delivers for the grab; a copy another client sent (flagged 0x80) is not
    // the user's keyboard and is ignored.
    if (keyCodes_.isEmpty() || event->response_type != XCB_KEY_PRESS) return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    return keyCodes_.contains(press->detail) && (press->state & X11KeySymbols::hotKeyModifierBits) == modifierBits_;
}

QList<xcb_keycode_t> X11HotKeyGrab::keyCodesTyping(xcb_keysym_t symbol) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const ReplyPointer<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count),
                                       nullptr),
        &std::free);
    if (!mapping) return {};
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    QList<xcb_keycode_t> unshifted;
    QList<xcb_keycode_t> elsewhere;
    for (int index = 0; index < count; ++index) {
        const xcb_keycode_t keyCode = static_cast<xcb_keycode_t>(setup->min_keycode + index);
        for (int column = 0; column < perKey; ++column) {
            if (symbols[index * perKey + column] != symbol) continue;
            (column == 0 ? unshifted : elsewhere) << keyCode;
            break;
        }
    }
    return unshifted.isEmpty() ? elsewhere : unshifted;
}

QList<xcb_window_t> X11HotKeyGrab::rootWindows() const {
    QList<xcb_window_t> roots;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem;
         xcb_screen_next(&screen))
        roots << screen.data->root;
    return roots;
}

std::optional<X11GrabRefusal> X11HotKeyGrab::firstRefusal(const QList<xcb_void_cookie_t>& cookies) const {
    std::optional<X11GrabRefusal> refusal;
    for (const xcb_void_cookie_t cookie : cookies) {
        const ReplyPointer<xcb_generic_error_t> error(xcb_request_check(connection_, cookie), &std::free);
        if (error && !refusal) refusal = refusalOf(error->error_code);
    }
    return refusal;
}
