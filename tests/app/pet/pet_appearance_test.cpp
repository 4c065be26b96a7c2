/*
 * Pins down the numbers behind the pet's look: size presets, character percent, animation speed
 * and motion. The size and motion tests call pure functions with literal inputs. The percent and
 * speed tests go through a preferences store in a temporary folder, so they also see what a load
 * makes of missing, out-of-range or wrongly typed values. Loading the character percent writes as
 * well as reads, and the generation stored beside it decides whether the number is doubled or only
 * clamped.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "models/storage/preferences_store.h"
#include "models/pet/pet_appearance.h"

namespace {

struct SizeLoadCase {
    std::optional<QString> preset;
    std::optional<qint64> pixels;
    PetSizePreset expectedPreset;
    int expectedCustom;
};

// Preset and pixels are judged apart: an unknown "huge" falls back to medium while its 10 pixels
// are still raised to 32, and "LARGE" is accepted while 500 is cut to 128.
TEST(PetSizeTest, LoadsStoredPresetInAnyCaseAndClampsPixels) {
    const SizeLoadCase cases[] = {
        {std::nullopt, std::nullopt, PetSizePreset::medium, 64},
        {QStringLiteral("LARGE"), 500, PetSizePreset::large, 128},
        {QStringLiteral("huge"), 10, PetSizePreset::medium, 32},
        {QStringLiteral("custom"), 90, PetSizePreset::custom, 90},
    };
    for (const SizeLoadCase& c : cases) {
        const PetSize size = PetSize::load(c.preset, c.pixels);
        EXPECT_EQ(size.preset, c.expectedPreset) << c.preset.value_or("none").toStdString();
        EXPECT_EQ(size.customPixels, c.expectedCustom);
    }
}

// The custom edge counts only under the custom preset, so small with 100 stays 48. Values built
// directly, without load, are limited too: 200 gives 128 and 0 gives 32.
TEST(PetSizeTest, PixelsFollowThePresetAndCustomEdgeIsLimited) {
    const std::pair<PetSize, int> cases[] = {
        {{PetSizePreset::small, 100}, 48},  {{PetSizePreset::medium, 100}, 64}, {{PetSizePreset::large, 100}, 80},
        {{PetSizePreset::custom, 200}, 128}, {{PetSizePreset::custom, 0}, 32},  {{PetSizePreset::custom, 90}, 90},
    };
    for (const auto& [size, pixels] : cases) EXPECT_EQ(size.pixels(), pixels);
}

// The results fit a scale of the preset's pixels over medium's 64. Small is 0.75, so 10 becomes
// 7.5 and rounds to 8; large is 1.25, so 10 becomes 12.5 and rounds to 13. Type of 9 on small
// would be 6.75, and the floor lifts it to 8.
TEST(PetSizeTest, LengthsRoundHalfAwayFromZeroAndTypeNeverBelowEight) {
    const PetSize small{PetSizePreset::small, 64};
    const PetSize medium{PetSizePreset::medium, 64};
    const PetSize large{PetSizePreset::large, 64};
    EXPECT_EQ(small.length(10), 8);
    EXPECT_EQ(large.length(10), 13);
    EXPECT_EQ(medium.length(0.5), 1);
    EXPECT_EQ(small.typeSize(9), 8);
    EXPECT_EQ(large.typeSize(12), 15);
}

TEST(PetSizeTest, PresetRawValuesMatchExactly) {
    EXPECT_EQ(PetSizePresets::fromRawValue("small"), PetSizePreset::small);
    EXPECT_EQ(PetSizePresets::fromRawValue("Small"), std::nullopt);
    EXPECT_EQ(PetSizePresets::title(PetSizePreset::custom), "Custom");
}

class PetPercentStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Must stay declared after the folder: members are initialised in declaration order, and the
    // path comes from it.
    PreferencesStore store{folder.filePath("preferences.json")};
    const QString percentKey = QStringLiteral("kiv.sessionPetCharacterPercent");
    const QString generationKey = QStringLiteral("kiv.sessionPetCharacterScaleGeneration");
    int load() { return PetCharacterScale::loadPersistedPercent(store, percentKey, generationKey, 2); }
};

// With no generation stored, 150 counts as legacy.
TEST_F(PetPercentStoreTest, LegacyPercentIsDoubledAndBothKeysRewritten) {
    store.setInteger(percentKey, 150);
    EXPECT_EQ(load(), 300);
    EXPECT_EQ(store.storedInteger(percentKey), 300);
    EXPECT_EQ(store.storedInteger(generationKey), 2);
}

TEST_F(PetPercentStoreTest, FirstStartStoresTheDefaultAndGeneration) {
    EXPECT_EQ(load(), 300);
    EXPECT_EQ(store.storedInteger(percentKey), 300);
    EXPECT_EQ(store.storedInteger(generationKey), 2);
}

TEST_F(PetPercentStoreTest, CurrentGenerationIsClampedNotMigrated) {
    store.setInteger(generationKey, 2);
    // The string "450" is not read as a number, so the default of 300 applies.
    const std::pair<QVariant, int> cases[] = {{qint64(450), 450}, {qint64(700), 600}, {QStringLiteral("450"), 300}};
    for (const auto& [stored, expected] : cases) {
        if (stored.typeId() == QMetaType::QString) store.setString(percentKey, stored.toString());
        else store.setInteger(percentKey, stored.toLongLong());
        EXPECT_EQ(load(), expected) << stored.toString().toStdString();
    }
}

// Doubling comes before the clamp to 200 to 600: 50 becomes 100 and is raised to 200, 900 becomes
// 1800 and is cut to 600.
TEST(PetCharacterScaleTest, LegacyMigrationTable) {
    const std::pair<std::optional<qint64>, int> cases[] = {
        {std::nullopt, 300}, {150, 300}, {100, 200}, {300, 600}, {50, 200}, {900, 600}};
    for (const auto& [legacy, expected] : cases) EXPECT_EQ(PetCharacterScale::migratedLegacyPercent(legacy), expected);
    EXPECT_DOUBLE_EQ(PetCharacterScale::factor(300), 3.0);
}

TEST_F(PetPercentStoreTest, SpeedIsClampedAndDefaultsToHundred) {
    const QString speedKey = QStringLiteral("kiv.sessionPetAnimationSpeedPercent");
    EXPECT_EQ(PetAnimationSpeed::loadPersistedPercent(store, speedKey), 100);
    store.setInteger(speedKey, 10);
    EXPECT_EQ(PetAnimationSpeed::loadPersistedPercent(store, speedKey), 25);
    EXPECT_DOUBLE_EQ(PetAnimationSpeed::factor(200), 2.0);
}

TEST(PetMotionTest, NoMotionWinsAndOnlyStillOrSystemReducesMotion) {
    EXPECT_EQ(PetMotions::resolve(true, true), PetMotion::still);
    EXPECT_EQ(PetMotions::resolve(true, false), PetMotion::calm);
    EXPECT_EQ(PetMotions::resolve(false, false), PetMotion::full);
    // Calm alone does not count as reduced motion; a true first argument does so even at full.
    EXPECT_FALSE(PetMotions::reducesMotion(false, PetMotion::calm));
    EXPECT_TRUE(PetMotions::reducesMotion(true, PetMotion::full));
    EXPECT_TRUE(PetMotions::reducesMotion(false, PetMotion::still));
    EXPECT_EQ(PetMotions::shortTitle(PetMotion::still), "None");
}

}  // namespace
