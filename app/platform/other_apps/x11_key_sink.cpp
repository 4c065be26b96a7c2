// Fake key presses through XTest, with a borrowed keycode for every symbol the layout lacks.
#include "platform/other_apps/x11_key_sink.h"

#include <QHash>
#include <cstdlib>
#include <vector>
#include <xcb/xtest.h>

namespace {

template <typename Reply>
using KeySinkReply = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr xcb_keysym_t keySinkEscape = 0xff1b;
constexpr xcb_keysym_t keySinkUnicodeBase = 0x01000000;
// Long enough for every client to have read the mapping that a borrowed key's press needs.
constexpr int keySinkRestoreMilliseconds = 1000;

// The keyboard mapping as the server has it now: which keycode types each symbol without a
// modifier, and the keycodes that type nothing.
struct KeySinkMapping {
    xcb_keycode_t firstKeycode = 0;
    int symbolsPerKeycode = 0;
    QHash<xcb_keysym_t, xcb_keycode_t> unshifted;
    QList<xcb_keycode_t> unused;
};

std::optional<KeySinkMapping> keySinkReadMapping(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const KeySinkReply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count),
                                       nullptr),
        &std::free);
    if (!reply || reply->keysyms_per_keycode == 0) return std::nullopt;
    KeySinkMapping mapping{setup->min_keycode, reply->keysyms_per_keycode, {}, {}};
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    for (int index = 0; index < count && (index + 1) * mapping.symbolsPerKeycode <= length; ++index) {
        const xcb_keycode_t keycode = xcb_keycode_t(setup->min_keycode + index);
        const xcb_keysym_t* row = symbols + index * mapping.symbolsPerKeycode;
        bool empty = true;
        for (int column = 0; column < mapping.symbolsPerKeycode; ++column) empty = empty && row[column] == XCB_NO_SYMBOL;
        if (empty)
            mapping.unused.append(keycode);
        else if (row[0] != XCB_NO_SYMBOL && !mapping.unshifted.contains(row[0]))
            mapping.unshifted.insert(row[0], keycode);
    }
    return mapping;
}

}  // namespace

std::unique_ptr<X11KeySink> X11KeySink::create(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
    if (!extension || !extension->present) return nullptr;
    return std::unique_ptr<X11KeySink>(new X11KeySink(connection));
}

X11KeySink::X11KeySink(xcb_connection_t* connection) : connection_(connection) {
    restoreTimer_.setSingleShot(true);
    restoreTimer_.setInterval(keySinkRestoreMilliseconds);
    QObject::connect(&restoreTimer_, &QTimer::timeout, [this] { restoreBorrowedKeys(); });
}

X11KeySink::~X11KeySink() {
    restoreBorrowedKeys();
}

bool X11KeySink::typeText(const QString& text) {
    return pressSymbols(keySymbolsOf(text));
}

bool X11KeySink::pressEscape() {
    return pressSymbols({keySinkEscape});
}

std::optional<xcb_keysym_t> X11KeySink::keySymbolOf(char32_t codePoint) {
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) return std::nullopt;
    if (codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return std::nullopt;
    if (codePoint < 0x100) return xcb_keysym_t(codePoint);
    return keySinkUnicodeBase | xcb_keysym_t(codePoint);
}

QList<xcb_keysym_t> X11KeySink::keySymbolsOf(const QString& text) {
    QList<xcb_keysym_t> symbols;
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t codePoint = text.at(index).unicode();
        if (QChar::isHighSurrogate(codePoint) && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
            ++index;
        }
        if (const std::optional<xcb_keysym_t> symbol = keySymbolOf(codePoint)) symbols.append(*symbol);
    }
    return symbols;
}

bool X11KeySink::pressSymbols(const QList<xcb_keysym_t>& symbols) {
    // Keys lent out for an earlier text go back first, so that they can be lent again.
    restoreBorrowedKeys();
    const std::optional<KeySinkMapping> mapping = keySinkReadMapping(connection_);
    if (!mapping) return false;
    // Every symbol gets its key before anything is sent, so a text that cannot be typed whole
    // changes nothing.
    QHash<xcb_keysym_t, xcb_keycode_t> keys = mapping->unshifted;
    QList<xcb_keycode_t> unused = mapping->unused;
    QList<std::pair<xcb_keysym_t, xcb_keycode_t>> lent;
    for (const xcb_keysym_t symbol : symbols) {
        if (keys.contains(symbol)) continue;
        if (unused.isEmpty()) return false;
        const xcb_keycode_t keycode = unused.takeFirst();
        lent.append({symbol, keycode});
        keys.insert(symbol, keycode);
    }
    QList<xcb_void_cookie_t> changes;
    for (const auto& [symbol, keycode] : lent) {
        // Both shift levels type the symbol, so a held Shift does not change it.
        std::vector<xcb_keysym_t> row(std::size_t(mapping->symbolsPerKeycode), XCB_NO_SYMBOL);
        row[0] = symbol;
        if (row.size() > 1) row[1] = symbol;
        changes.append(xcb_change_keyboard_mapping_checked(connection_, 1, keycode,
                                                           std::uint8_t(mapping->symbolsPerKeycode), row.data()));
        borrowed_.append(keycode);
    }
    bool changed = true;
    for (const xcb_void_cookie_t cookie : changes) {
        const KeySinkReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie), &std::free);
        changed = changed && !error;
    }
    if (!changed) {
        restoreBorrowedKeys();
        return false;
    }
    for (const xcb_keysym_t symbol : symbols) {
        const xcb_keycode_t keycode = keys.value(symbol);
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(connection_);
    if (!borrowed_.isEmpty()) restoreTimer_.start();
    return true;
}

void X11KeySink::restoreBorrowedKeys() {
    restoreTimer_.stop();
    if (borrowed_.isEmpty()) return;
    const std::optional<KeySinkMapping> mapping = keySinkReadMapping(connection_);
    if (mapping) {
        const std::vector<xcb_keysym_t> empty(std::size_t(mapping->symbolsPerKeycode), XCB_NO_SYMBOL);
        for (const xcb_keycode_t keycode : borrowed_)
            xcb_change_keyboard_mapping(connection_, 1, keycode, std::uint8_t(mapping->symbolsPerKeycode),
                                        empty.data());
        // A round trip, so that once the keys are given back no client can still read them lent:
        // another connection's requests are not ordered after ours until the server has ours.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    borrowed_.clear();
}
