// The global hot key's platform side: every key the recorder can record has an X key symbol to
// grab, modifiers become the X state bits, a press fires the centre's action, a desktop without
// X11 refuses and logs each combination, and (on a display) a grab holds the combination against
// other clients and recognises its presses in any lock state (under a private Xvfb where no display is set),
// and a combination another client holds is said in the standing and taken once it is free.
#include <QGuiApplication>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>

#include "models/settings/hot_key_keys.h"
#include "platform/hot_key/hot_key_center.h"
#include "platform/hot_key/hot_key_center_x11.h"
#include "platform/hot_key/x11_hot_key_grab.h"
#include "platform/x11/x11_key_symbols.h"
#include "support-app/event_loop.h"
#include "support-app/fake_desktop.h"
#include "support-app/printers.h"
#include "support-app/private_x_server.h"

namespace {

TEST(X11KeySymbols, everyKeyTheRecorderCanRecordHasASymbolToGrab) {
    for (quint32 code = 0; code < 128; ++code) {
        if (!HotKeyKeys::name(code).startsWith("Key ")) {
            EXPECT_TRUE(X11KeySymbols::keySymbol(code)) << code;
        }
    }
    QList<int> qtKeys;
    for (int qtKey = Qt::Key_Space; qtKey <= Qt::Key_AsciiTilde; ++qtKey) qtKeys << qtKey;
    for (int qtKey = Qt::Key_Escape; qtKey <= Qt::Key_F35; ++qtKey) qtKeys << qtKey;
    int recordable = 0;
    for (const bool keypad : {false, true}) {
        for (const int qtKey : qtKeys) {
            const std::optional<quint32> code = HotKeyKeys::codeForQtKey(qtKey, keypad);
            if (!code) continue;
            ++recordable;
            EXPECT_TRUE(X11KeySymbols::keySymbol(*code)) << "Qt key " << qtKey << " code " << *code;
        }
    }
    EXPECT_GT(recordable, 150);
}

TEST(X11KeySymbols, mapsStoredCodesToTheSymbolsOfAUsKeyboard) {
    const std::pair<quint32, xcb_keysym_t> cases[] = {
        {0, XK_a},       {40, XK_k},       {18, XK_1},        {36, XK_Return}, {51, XK_BackSpace},
        {117, XK_Delete}, {123, XK_Left},  {122, XK_F1},      {50, XK_grave},  {42, XK_backslash},
        {83, XK_KP_1},   {76, XK_KP_Enter}, {121, XK_Next},
    };
    for (const auto& [code, symbol] : cases) EXPECT_EQ(X11KeySymbols::keySymbol(code), symbol) << code;
    EXPECT_EQ(X11KeySymbols::keySymbol(10), std::nullopt);
    EXPECT_EQ(X11KeySymbols::keySymbol(500), std::nullopt);
}

TEST(X11KeySymbols, modifiersBecomeTheirXStateBits) {
    EXPECT_EQ(X11KeySymbols::modifierBits(HotKeyCombo::command), XCB_MOD_MASK_4);
    EXPECT_EQ(X11KeySymbols::modifierBits(HotKeyCombo::option), XCB_MOD_MASK_1);
    EXPECT_EQ(X11KeySymbols::modifierBits(HotKeyCombo::control), XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(X11KeySymbols::modifierBits(HotKeyCombo::shift), XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(X11KeySymbols::modifierBits(0x1B00), X11KeySymbols::hotKeyModifierBits);
}

TEST(HotKeyCenter, aPressRunsTheActionOnlyOnceOneIsSet) {
    FakeHotKeyCenter centre;
    centre.fire();  // nothing set: nothing happens
    int presses = 0;
    centre.setOnFire([&] { ++presses; });
    centre.fire();
    EXPECT_EQ(presses, 1);
}

TEST(HotKeyCenter, withoutAnX11DisplayEachCombinationIsRefusedAndLogged) {
    // The tests run on the offscreen platform, which offers no global hot keys.
    FakeSystemLog log;
    const std::unique_ptr<HotKeyCenter> centre = makeHotKeyCenter(log);
    EXPECT_EQ(centre->standing().reach, HotKeyStanding::Reach::nowhere);
    centre->registerCombo(HotKeyCombo::defaultCombo());
    centre->registerCombo(std::nullopt);
    centre->registerCombo(HotKeyCombo{36, HotKeyCombo::command | HotKeyCombo::shift});
    const QString reason = "this desktop passes no global keys to applications; its display platform is \"" +
                           QGuiApplication::platformName() + "\"";
    EXPECT_EQ(log.lines, (QStringList{
                             "hotkey: registration failed for Ctrl+Alt+Super+A (" + reason + ")",
                             "hotkey: registration failed for Shift+Super+Return (" + reason + ")",
                         }));
}

// A connection of its own to the X server of $DISPLAY, or of a private Xvfb started for the suite
// when no display is set; the X11 tests skip only where no X server can start.
class X11Display : public testing::Test {
protected:
    // An X server resets once its last client leaves, and refuses connections meanwhile; one
    // connection held for the whole suite keeps it from resetting between the tests.
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) privateServer_ = PrivateXServer::start(unavailable_);
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) keeper_ = new Connection(connect());
    }
    static void TearDownTestSuite() {
        delete keeper_;
        keeper_ = nullptr;
        privateServer_.reset();
    }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << qPrintable(unavailable_);
        first_ = connect();
        second_ = connect();
        if (!first_ || !second_) GTEST_SKIP() << "the X display does not answer";
    }

    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    static Connection connect() {
        Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
        if (xcb_connection_has_error(connection.get())) return Connection(nullptr, &xcb_disconnect);
        return connection;
    }

    // The key that types `symbol` without Shift, read from the server's mapping.
    xcb_keycode_t keyCodeOf(xcb_keysym_t symbol) const {
        const xcb_setup_t* setup = xcb_get_setup(first_.get());
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                first_.get(), xcb_get_keyboard_mapping(first_.get(), setup->min_keycode, count), nullptr),
            &std::free);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int index = 0; index < count; ++index)
            if (symbols[index * mapping->keysyms_per_keycode] == symbol) return setup->min_keycode + index;
        return 0;
    }

    static xcb_key_press_event_t event(uint8_t type, xcb_keycode_t key, uint16_t state) {
        xcb_key_press_event_t press{};
        press.response_type = type;
        press.detail = key;
        press.state = state;
        return press;
    }
    static bool recognises(const X11HotKeyGrab& grab, const xcb_key_press_event_t& press) {
        return grab.isPress(reinterpret_cast<const xcb_generic_event_t*>(&press));
    }

    static inline std::unique_ptr<PrivateXServer> privateServer_;
    static inline QString unavailable_;
    static inline Connection* keeper_ = nullptr;
    Connection first_{nullptr, &xcb_disconnect};
    Connection second_{nullptr, &xcb_disconnect};
};

TEST_F(X11Display, aGrabHoldsTheCombinationUntilItIsReleased) {
    X11HotKeyGrab mine(first_.get());
    X11HotKeyGrab theirs(second_.get());
    const HotKeyCombo combo{40, HotKeyCombo::control | HotKeyCombo::option | HotKeyCombo::command};  // Ctrl+Alt+Super+K

    EXPECT_EQ(mine.grab(combo), std::nullopt);
    EXPECT_EQ(mine.grab(combo), std::nullopt) << "grabbing the same combination again replaces the grab";
    const std::optional<X11GrabRefusal> refusal = theirs.grab(combo);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, "X error 10: another application already uses this combination");
    EXPECT_TRUE(refusal->heldByAnother);
    EXPECT_FALSE(recognises(theirs, event(XCB_KEY_PRESS, keyCodeOf(XK_k), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                                                             XCB_MOD_MASK_4)))
        << "a refused grab leaves nothing grabbed";

    mine.release();
    EXPECT_EQ(theirs.grab(combo), std::nullopt);
    EXPECT_TRUE(mine.grab(combo)) << "the other client holds it now";
}

TEST_F(X11Display, aReleaseReturnsOnlyOnceTheServerHasFreedTheCombination) {
    // The server serves clients in an order of its own, so another client's grab sent just after a
    // release that had only been queued could be served first and refused. A third client holds
    // the server, which then serves no one else: the release must wait for it.
    X11HotKeyGrab mine(first_.get());
    X11HotKeyGrab theirs(second_.get());
    const HotKeyCombo combo{40, HotKeyCombo::control | HotKeyCombo::option | HotKeyCombo::command};  // Ctrl+Alt+Super+K
    ASSERT_EQ(mine.grab(combo), std::nullopt);
    const Connection holder = connect();
    ASSERT_TRUE(holder);
    xcb_grab_server(holder.get());
    std::free(xcb_get_input_focus_reply(holder.get(), xcb_get_input_focus(holder.get()), nullptr));

    std::future<void> released = std::async(std::launch::async, [&mine] { mine.release(); });
    EXPECT_EQ(released.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the release returned while the server could not yet have done it";
    xcb_ungrab_server(holder.get());
    xcb_flush(holder.get());
    released.wait();
    EXPECT_EQ(theirs.grab(combo), std::nullopt);
}

TEST_F(X11Display, recognisesPressesOfTheGrabbedCombinationInAnyLockState) {
    X11HotKeyGrab grab(first_.get());
    ASSERT_EQ(grab.grab(HotKeyCombo::defaultCombo()), std::nullopt);
    const xcb_keycode_t a = keyCodeOf(XK_a);
    ASSERT_NE(a, 0);
    const uint16_t held = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

    EXPECT_TRUE(recognises(grab, event(XCB_KEY_PRESS, a, held)));
    EXPECT_TRUE(recognises(grab, event(XCB_KEY_PRESS, a, held | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)));
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_PRESS | 0x80, a, held))) << "a copy another client sent";
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_PRESS, a, held | XCB_MOD_MASK_SHIFT)));
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_PRESS, a, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)));
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_RELEASE, a, held)));
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_PRESS, keyCodeOf(XK_b), held)));

    grab.release();
    EXPECT_FALSE(recognises(grab, event(XCB_KEY_PRESS, a, held)));
}

TEST_F(X11Display, refusesACodeWithoutAKeySymbol) {
    X11HotKeyGrab grab(first_.get());
    EXPECT_EQ(grab.grab(HotKeyCombo{10, HotKeyCombo::command}),
              X11GrabRefusal{"no X key symbol is known for key code 10"});
}

TEST_F(X11Display, aCombinationAnotherClientHoldsIsSaidAndTakenOnceItIsFree) {
    const HotKeyCombo combo{40, HotKeyCombo::control | HotKeyCombo::option | HotKeyCombo::command};  // Ctrl+Alt+Super+K
    X11HotKeyGrab theirs(second_.get());
    ASSERT_EQ(theirs.grab(combo), std::nullopt);
    FakeSystemLog log;
    X11HotKeyCenter centre(first_.get(), log, 20);
    int changes = 0;
    centre.setOnStandingChange([&changes] { ++changes; });

    centre.registerCombo(combo);
    EXPECT_EQ(centre.standing().reach, HotKeyStanding::Reach::everywhere);
    EXPECT_EQ(centre.standing().desktopNote.toStdString(),
              "Another application uses Ctrl+Alt+Super+K now. Kiv Control takes it as soon as it is free, or record "
              "another combination.")
        << "the row says why the key does nothing";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.lines, QStringList{"hotkey: registration failed for Ctrl+Alt+Super+K (X error 10: another "
                                     "application already uses this combination)"});

    // The other copy quits: the centre takes the combination, and the note goes.
    theirs.release();
    EXPECT_TRUE(processEventsUntil([&centre] { return centre.standing().desktopNote.isEmpty(); }, 5000));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(theirs.grab(combo)) << "the centre holds it now";
    EXPECT_EQ(log.lines.size(), 1) << "a retry that fails is not logged again";

    // Another combination, or none, ends the note and the retries.
    ASSERT_EQ(theirs.grab(HotKeyCombo::defaultCombo()), std::nullopt);
    centre.registerCombo(HotKeyCombo::defaultCombo());
    EXPECT_FALSE(centre.standing().desktopNote.isEmpty());
    centre.registerCombo(std::nullopt);
    EXPECT_TRUE(centre.standing().desktopNote.isEmpty());
}

}  // namespace
