/*
 * Drives the pet's size, percent and motion settings and checks both the live state and what lands
 * in the preferences, then checks how poses pick their timing, scale and rest clips. The settings
 * tests go through the appearance actions, which limit a value before it is stored. The pose tests
 * place a sprite kit, intervals and scales straight into the state, so no art files are needed.
 */
#include "app/controller/controller_fixture.h"

namespace {

class PetAppearanceActionsTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetAppearanceActionsTest, SwitchingToCustomStartsFromTheSizeOnScreen) {
    // Large puts 80 pixels on screen, and custom takes that number over so that the pet does not
    // jump. Asking for 500 is then cut to 128.
    pet().appearance.setPetSizePreset(PetSizePreset::large);
    pet().appearance.setPetSizePreset(PetSizePreset::custom);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 80}));
    pet().appearance.setPetCustomPixels(500);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 128}));
    EXPECT_EQ(preferences.stringValue(PetState::petSizeKey), "custom");
    EXPECT_EQ(preferences.storedInteger(PetState::petSizePixelsKey), 128);
    // Going back to a preset keeps the 128 custom pixels in the value beside it.
    pet().appearance.setPetSizePreset(PetSizePreset::small);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::small, 128}));
}

TEST_F(PetAppearanceActionsTest, PercentsAreLimitedAndStored) {
    // 900 is cut to 600 and 5 is raised to 25 before storing. The factors are the stored percents
    // divided by 100, hence 6.0 and 0.25.
    pet().appearance.setPetCharacterPercent(900);
    pet().appearance.setPetAnimationSpeedPercent(5);
    EXPECT_EQ(preferences.storedInteger(PetState::petCharacterPercentKey), 600);
    EXPECT_EQ(preferences.storedInteger(PetState::petAnimationSpeedPercentKey), 25);
    EXPECT_DOUBLE_EQ(pet().petCharacterFactor(), 6.0);
    EXPECT_DOUBLE_EQ(pet().petAnimationSpeedFactor(), 0.25);
}

TEST_F(PetAppearanceActionsTest, MotionIsStoredAsTwoFlagsAndReadBack) {
    for (PetMotion motion : PetMotions::allCases()) {
        pet().appearance.setPetMotion(motion);
        EXPECT_EQ(pet().petMotion(), motion);
        // Calm sets only the first flag and still only the second; any other motion leaves both
        // false. Reading back depends on the two never being true together.
        EXPECT_EQ(preferences.boolValue(PetState::petCalmMotionKey), motion == PetMotion::calm);
        EXPECT_EQ(preferences.boolValue(PetState::petNoMotionKey), motion == PetMotion::still);
    }
}

QList<QImage> petPoseFrames(int count) {
    QList<QImage> frames;
    for (int index = 0; index < count; ++index) {
        QImage frame(8, 8, QImage::Format_ARGB32);
        // Each frame gets its own shade of red so that frames can be told apart. QColor takes
        // parts up to 255, which limits this helper to 13 frames.
        frame.fill(QColor(index * 20, 0, 0));
        frames.append(frame);
    }
    return frames;
}

TEST_F(PetAppearanceActionsTest, APoseTakesItsStoredTimingAndScaleElseTheDefaults) {
    pet().petSpriteKit.set(PetSpriteKit(std::nullopt, {{PetSpritePose::idle, petPoseFrames(2)},
                                                       {PetSpritePose::working, petPoseFrames(3)}}));
    pet().petFrameIntervals.set({{PetSpritePose::working, 0.05}});
    pet().petRenderScales.set({{PetSpritePose::idle, 2.5}});

    EXPECT_DOUBLE_EQ(pet().appearance.petFrameInterval(PetSpritePose::working), 0.05);
    // Idle has no stored interval, so the default is worked out from the pose and its real number
    // of frames, here two.
    EXPECT_DOUBLE_EQ(pet().appearance.petFrameInterval(PetSpritePose::idle),
                     PetSpritePoses::frameInterval(PetSpritePose::idle, 2));
    EXPECT_DOUBLE_EQ(pet().appearance.petRenderScale(PetSpritePose::idle), 2.5);
    EXPECT_DOUBLE_EQ(pet().appearance.petRenderScale(PetSpritePose::working), 1.0);
}

TEST_F(PetAppearanceActionsTest, OnlyPatrolRestsAndNeverOnASingleFrame) {
    pet().petSpriteKit.set(PetSpriteKit(std::nullopt, {{PetSpritePose::patrol, petPoseFrames(4)},
                                                       {PetSpritePose::idle, petPoseFrames(1)},
                                                       {PetSpritePose::waiting, petPoseFrames(3)}}));
    pet().petStateMap = {{PetSpritePose::patrol, {"session-pet-patrol.png", 4}},
                         {PetSpritePose::idle, {"session-pet-idle.png", 2}},
                         {PetSpritePose::waiting, {"session-pet-waiting.png", 3}}};
    // The waiting clip must carry this stored interval and not the default for three frames.
    pet().petFrameIntervals.set({{PetSpritePose::waiting, 0.3}});

    const QList<PetSpriteClip> clips = pet().appearance.petRestClips(PetSpritePose::patrol);
    ASSERT_EQ(clips.size(), 1);  // idle's art is one frame, whatever the map says
    EXPECT_EQ(clips.first().frames.size(), 3);
    EXPECT_DOUBLE_EQ(clips.first().frameInterval, 0.3);
    // Waiting has three frames and would make a clip, yet it gets no rest clips of its own:
    // resting depends on the pose asked for as well as on the art.
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        if (pose != PetSpritePose::patrol) {
            EXPECT_TRUE(pet().appearance.petRestClips(pose).isEmpty());
        }
    }
}

}  // namespace
