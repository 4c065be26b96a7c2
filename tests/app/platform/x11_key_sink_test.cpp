// Typing through XTest on a private X server into a window of the test's own: one key press per
// character (an emoji that UTF-16 splits in two is one press), no Enter for a line break, Escape
// on the layout's own key, and the keycodes lent to characters the layout lacks given back.
#include <QHash>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/other_apps/x11_key_sink.h"
#include "support-app/event_loop.h"
#include "support-app/private_x_server.h"

namespace {

constexpr xcb_keysym_t keySinkTestArrow = 0x1002192;  // U+2192 RIGHTWARDS ARROW
constexpr xcb_keysym_t keySinkTestGrin = 0x101f600;   // U+1F600, two UTF-16 units

TEST(X11KeySinkSymbols, EachCodePointIsOneSymbolAndControlCharactersNone) {
    const QString text = QStringLiteral("a\u00e9\u2192") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\n\t\x7f") +
                         QChar(0xd800) + QStringLiteral("Z");
    EXPECT_EQ(X11KeySink::keySymbolsOf(text),
              (QList<xcb_keysym_t>{0x61, 0xe9, keySinkTestArrow, keySinkTestGrin, 0x5a}));
    const std::pair<char32_t, std::optional<xcb_keysym_t>> cases[] = {
        {U' ', 0x20},       {U'~', 0x7e},        {0xa0, 0xa0},         {0xff, 0xff},          {0x100, 0x1000100},
        {0x0d, std::nullopt}, {0x85, std::nullopt}, {0xdc00, std::nullopt}, {0x110000, std::nullopt},
    };
    for (const auto& [codePoint, symbol] : cases)
        EXPECT_EQ(X11KeySink::keySymbolOf(codePoint), symbol) << std::hex << std::uint32_t(codePoint);
}

class X11KeySinkTest : public PrivateXServerTest {
protected:
    void SetUp() override {
        PrivateXServerTest::SetUp();
        if (IsSkipped()) return;
        connection_ = connect();
        receiver_ = connect();
        ASSERT_FALSE(HasFailure());
        // A focused window of the receiver's that takes key presses.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(receiver_)).data;
        window_ = xcb_generate_id(receiver_);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
        xcb_create_window(receiver_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(receiver_, window_);
        xcb_set_input_focus(receiver_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        receiverSync();
        sink_ = X11KeySink::create(connection_);
        ASSERT_NE(sink_, nullptr) << "Xvfb offers XTest";
    }

    void TearDown() override {
        sink_.reset();
        PrivateXServerTest::TearDown();
    }

    void receiverSync() { std::free(xcb_get_input_focus_reply(receiver_, xcb_get_input_focus(receiver_), nullptr)); }

    // The unshifted symbol of every keycode, as the server maps them now.
    QHash<xcb_keycode_t, xcb_keysym_t> keyboardSymbols() {
        const xcb_setup_t* setup = xcb_get_setup(receiver_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(receiver_, xcb_get_keyboard_mapping(receiver_, setup->min_keycode, count),
                                           nullptr),
            &std::free);
        QHash<xcb_keycode_t, xcb_keysym_t> symbols;
        const xcb_keysym_t* row = xcb_get_keyboard_mapping_keysyms(reply.get());
        for (int index = 0; index < count; ++index)
            symbols.insert(xcb_keycode_t(setup->min_keycode + index), row[index * reply->keysyms_per_keycode]);
        return symbols;
    }

    bool keyboardTypes(xcb_keysym_t symbol) { return keyboardSymbols().values().contains(symbol); }

    // The symbols of the presses the window received, read with the mapping of the moment. The
    // server orders one connection's requests after another's only once it has them, so the sink's
    // connection makes a round trip first: then every press it sent has reached the window.
    QList<xcb_keysym_t> receivedSymbols() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        receiverSync();
        const QHash<xcb_keycode_t, xcb_keysym_t> symbols = keyboardSymbols();
        QList<xcb_keysym_t> received;
        while (xcb_generic_event_t* event = xcb_poll_for_event(receiver_)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
                EXPECT_EQ(press->state & XCB_MOD_MASK_SHIFT, 0) << "no Shift is pressed";
                received.append(symbols.value(press->detail));
            }
            std::free(event);
        }
        return received;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_connection_t* receiver_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    std::unique_ptr<X11KeySink> sink_;
};

TEST_F(X11KeySinkTest, TypesEachCharacterOnceAndNeverEnter) {
    const QString name = QStringLiteral("Ab \u00e9\u2192") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\n");
    ASSERT_TRUE(sink_->typeText(name));
    EXPECT_EQ(receivedSymbols(), (QList<xcb_keysym_t>{0x41, 0x62, 0x20, 0xe9, keySinkTestArrow, keySinkTestGrin}));
}

TEST_F(X11KeySinkTest, PressesEscapeOnTheLayoutsOwnKey) {
    const QHash<xcb_keycode_t, xcb_keysym_t> before = keyboardSymbols();
    ASSERT_TRUE(sink_->pressEscape());
    EXPECT_EQ(receivedSymbols(), QList<xcb_keysym_t>{0xff1b});
    EXPECT_EQ(keyboardSymbols(), before) << "no keycode was lent for Escape";
}

TEST_F(X11KeySinkTest, LentKeycodesAreGivenBackAfterASecondOrWhenTheSinkGoes) {
    ASSERT_TRUE(sink_->typeText(QStringLiteral("\u2192")));
    EXPECT_TRUE(keyboardTypes(keySinkTestArrow)) << "lent while applications read the change";
    EXPECT_TRUE(processEventsUntil([&] { return !keyboardTypes(keySinkTestArrow); }, 3'000));

    ASSERT_TRUE(sink_->typeText(QString::fromUcs4(U"\U0001F600")));
    EXPECT_TRUE(keyboardTypes(keySinkTestGrin));
    sink_.reset();
    EXPECT_FALSE(keyboardTypes(keySinkTestGrin));
}

TEST_F(X11KeySinkTest, ATextNeedingMoreKeycodesThanAreFreeTypesNothing) {
    QString manySymbols;
    for (char32_t codePoint = 0x4e00; codePoint < 0x4e00 + 300; ++codePoint) manySymbols += QString::fromUcs4(&codePoint, 1);
    const QHash<xcb_keycode_t, xcb_keysym_t> before = keyboardSymbols();
    EXPECT_FALSE(sink_->typeText(manySymbols));
    EXPECT_TRUE(receivedSymbols().isEmpty());
    EXPECT_EQ(keyboardSymbols(), before);
}

}  // namespace
