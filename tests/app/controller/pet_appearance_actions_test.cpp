/*
 * Checks that the pet's size, percents and motion are brought into range, stored in the
 * preferences and read back. The setters act on the model, and the tests compare both the model
 * and the stored values.
 */
#include "controller_fixture.h"

namespace {

class PetAppearanceActionsTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetAppearanceActionsTest, SwitchingToCustomStartsFromTheSizeOnScreen) {
    pet().setPetSizePreset(PetSizePreset::large);
    // Custom takes over the 80 pixels that large was showing. Later, 500 is cut to 128, and
    // choosing small keeps that 128 as the remembered custom size.
    pet().setPetSizePreset(PetSizePreset::custom);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 80}));
    pet().setPetCustomPixels(500);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 128}));
    EXPECT_EQ(preferences.stringValue(PetState::petSizeKey), "custom");
    EXPECT_EQ(preferences.storedInteger(PetState::petSizePixelsKey), 128);
    pet().setPetSizePreset(PetSizePreset::small);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::small, 128}));
}

TEST_F(PetAppearanceActionsTest, PercentsAreLimitedAndStored) {
    // 900 is cut to 600, a factor of 6.0, and a speed of 5 is raised to 25, a factor of 0.25.
    pet().setPetCharacterPercent(900);
    pet().setPetAnimationSpeedPercent(5);
    EXPECT_EQ(preferences.storedInteger(PetState::petCharacterPercentKey), 600);
    EXPECT_EQ(preferences.storedInteger(PetState::petAnimationSpeedPercentKey), 25);
    EXPECT_DOUBLE_EQ(pet().petCharacterFactor(), 6.0);
    EXPECT_DOUBLE_EQ(pet().petAnimationSpeedFactor(), 0.25);
}

TEST_F(PetAppearanceActionsTest, MotionIsStoredAsTwoFlagsAndReadBack) {
    // Full motion is stored as both flags false; calm and still each set one.
    for (PetMotion motion : PetMotions::allCases()) {
        pet().setPetMotion(motion);
        EXPECT_EQ(pet().petMotion(), motion);
        EXPECT_EQ(preferences.boolValue(PetState::petCalmMotionKey), motion == PetMotion::calm);
        EXPECT_EQ(preferences.boolValue(PetState::petNoMotionKey), motion == PetMotion::still);
    }
}

}  // namespace
