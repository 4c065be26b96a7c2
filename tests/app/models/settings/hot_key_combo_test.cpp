// The hot key combination: its validity rule and how it is read from and written to the
// preferences, where only an explicit "switched off" turns the hot key off.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "models/settings/hot_key_combo.h"
#include "support-app/printers.h"

namespace {

// Each test gets a new fixture and so an empty preferences file; nothing saved in one test is seen
// by another.
class HotKeyComboTest : public testing::Test {
protected:
    // Must be declared before the store, whose path is built from it. Members are destroyed in
    // reverse, so the store is gone before the folder is deleted.
    QTemporaryDir folder_{QStringLiteral("/tmp/kiv-hot-key-XXXXXX")};
    PreferencesStore store{folder_.filePath("preferences.json")};
};

TEST_F(HotKeyComboTest, aCombinationNeedsCommandOptionOrControlAndKeepsOnlyModifierBits) {
    // Shift alone does not make a combination, and neither does a bare key.
    EXPECT_EQ(HotKeyCombo::make(0, HotKeyCombo::shift), std::nullopt);
    EXPECT_EQ(HotKeyCombo::make(0, 0), std::nullopt);
    // The bit 0x10000 belongs to none of the four modifiers and is dropped, which leaves 0x1900.
    EXPECT_EQ(HotKeyCombo::make(36, 0x1900 + 0x10000), (HotKeyCombo{36, 0x1900}));
    EXPECT_EQ(HotKeyCombo::make(1, HotKeyCombo::control | HotKeyCombo::shift), (HotKeyCombo{1, 0x1200}));
    // 6400 is 0x1900: command 0x100, option 0x800 and control 0x1000, on key code 0.
    EXPECT_EQ(HotKeyCombo::defaultCombo(), (HotKeyCombo{0, 6400}));
}

TEST_F(HotKeyComboTest, loadingFallsBackToTheDefaultUnlessSwitchedOff) {
    // Each case writes its preferences through a function; an empty loaded value means the hot key
    // is off.
    struct Case {
        const char* name;
        std::function<void(PreferencesStore&)> stored;
        std::optional<HotKeyCombo> loaded;
    };
    const Case cases[] = {
        {"nothing stored", [](PreferencesStore&) {}, HotKeyCombo::defaultCombo()},
        {"switched off",
         [](PreferencesStore& s) {
             // A valid combination is stored as well, to show that the switch wins over it.
             s.setBool(HotKeyCombo::enabledKey, false);
             s.setInteger(HotKeyCombo::keyCodeKey, 36);
             s.setInteger(HotKeyCombo::modifiersKey, 0x100);
         },
         std::nullopt},
        {"shift only",
         [](PreferencesStore& s) {
             // 512 is shift alone. An invalid stored combination gives the default and does not
             // turn the hot key off.
             s.setInteger(HotKeyCombo::keyCodeKey, 0);
             s.setInteger(HotKeyCombo::modifiersKey, 512);
         },
         HotKeyCombo::defaultCombo()},
        {"extra bits",
         [](PreferencesStore& s) {
             s.setInteger(HotKeyCombo::keyCodeKey, 12);
             s.setInteger(HotKeyCombo::modifiersKey, 0x1900 + 0x10000);
         },
         HotKeyCombo{12, 0x1900}},
        {"negative key code",
         [](PreferencesStore& s) {
             // A negative code is raised to 0 and its modifiers are kept; it does not lead to the
             // default.
             s.setInteger(HotKeyCombo::keyCodeKey, -5);
             s.setInteger(HotKeyCombo::modifiersKey, 0x100);
         },
         HotKeyCombo{0, 0x100}},
        {"huge key code",
         [](PreferencesStore& s) {
             // The value needs 41 bits. It is held at the 32-bit maximum; cutting off the upper
             // bits would give 0, a different and valid key.
             s.setInteger(HotKeyCombo::keyCodeKey, 1LL << 40);
             s.setInteger(HotKeyCombo::modifiersKey, 0x100);
         },
         HotKeyCombo{0xFFFFFFFF, 0x100}},
        {"enabled without key code", [](PreferencesStore& s) { s.setBool(HotKeyCombo::enabledKey, true); },
         HotKeyCombo::defaultCombo()},
    };
    for (const Case& c : cases) {
        // The cases share one store, so all three keys are cleared first. Otherwise the false from
        // "switched off" would still be there for the cases after it.
        for (const QString& key : {HotKeyCombo::enabledKey, HotKeyCombo::keyCodeKey, HotKeyCombo::modifiersKey})
            store.remove(key);
        c.stored(store);
        EXPECT_EQ(HotKeyCombo::load(store), c.loaded) << c.name;
    }
}

TEST_F(HotKeyComboTest, savingNoneSwitchesOffAndKeepsTheNumbers) {
    HotKeyCombo::save(HotKeyCombo{36, 0x300}, store);
    // Saving none changes the switch but leaves the numbers in place, so key code 36 can still be
    // read afterwards.
    HotKeyCombo::save(std::nullopt, store);
    EXPECT_EQ(HotKeyCombo::load(store), std::nullopt);
    EXPECT_EQ(store.integerValue(HotKeyCombo::keyCodeKey), 36);
    // Saving a combination must also turn the switch back on; if it did not, this load would still
    // give none.
    HotKeyCombo::save(HotKeyCombo{1, 0x1000}, store);
    EXPECT_EQ(HotKeyCombo::load(store), (HotKeyCombo{1, 0x1000}));
}

}  // namespace
