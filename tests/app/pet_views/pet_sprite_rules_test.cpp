// The sprite's choices as functions of its inputs and the clock: speed limits, reduced motion,
// the patrol playlist, the box it draws in, which image it shows and how it scales it.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>

#include "pet/views/rules/pet_sprite_rules.h"

namespace {

// Each frame is filled with its own index as the red channel, so two frames of one list never
// compare equal and a test can tell which one it was given. Two lists of the same size do share
// pixels, so tests that mix lists need different dimensions. Keep the count at 256 or less,
// because QColor takes channels from 0 to 255.
QList<QImage> spriteRulesFrames(int count, int width = 64, int height = 64) {
    QList<QImage> frames;
    for (int index = 0; index < count; ++index) {
        QImage frame(width, height, QImage::Format_ARGB32);
        frame.fill(QColor(index, 0, 0));
        frames << frame;
    }
    return frames;
}

// The size, speed and scale stay at their defaults unless a test sets them. The working flag
// follows the pose here, but it is a separate input that a test can switch off on its own.
PetSpriteInputs spriteRulesInputs(PetSpritePose pose, int frames, bool reduceMotion = false) {
    PetSpriteInputs inputs;
    inputs.pose = pose;
    inputs.frames = spriteRulesFrames(frames);
    inputs.reduceMotion = reduceMotion;
    inputs.working = PetSpritePoses::animates(pose);
    inputs.frameInterval = 0.1;
    return inputs;
}

TEST(PetSpriteRulesTest, SpeedIsHeldWithinAQuarterAndTwiceForTimelineFrameAndBob) {
    struct SpeedCase {
        double given;
        double resolved;
    };
    // One value above the range, one below it and one inside. With frames 0.1 seconds apart, the
    // resolved speeds give timeline steps of 0.05, 0.4 and 0.1 seconds.
    for (const SpeedCase& c : {SpeedCase{5, 2.0}, SpeedCase{0.1, 0.25}, SpeedCase{1, 1}}) {
        PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::working, 4);
        inputs.animationSpeed = c.given;
        EXPECT_DOUBLE_EQ(PetSpriteRules::resolvedAnimationSpeed(inputs), c.resolved);
        EXPECT_DOUBLE_EQ(PetSpriteRules::timelineInterval(inputs), 0.1 / c.resolved);
        // One real second into the loop plays `resolved` seconds of frames.
        const QDateTime oneSecondIn(QDate(2001, 1, 1), QTime(0, 0, 1), QTimeZone::utc());
        // The loop counts from midnight UTC at the start of 2001, so this moment is one second in.
        // The result already carries the speed, so whatever takes an elapsed time must not apply
        // the speed again.
        const double elapsed = PetSpriteRules::elapsed(inputs, oneSecondIn);
        EXPECT_DOUBLE_EQ(elapsed, c.resolved);
        EXPECT_DOUBLE_EQ(PetSpriteRules::bobOffset(inputs, elapsed), std::sin(c.resolved * 6.2) * 1.408);
    }
}

TEST(PetSpriteRulesTest, ReducedMotionHoldsTheMiddleFrameOfASceneAndTheFirstOfOthers) {
    struct StillCase {
        PetSpritePose pose;
        int frames;
        int shown;
    };
    // A scene holds the frame at half its count, rounded down: 8 / 2 = 4 and 3 / 2 = 1. The
    // working pose has just as many frames as the duel but stays on frame 0, so the pose decides,
    // not the count.
    for (const StillCase& c : {StillCase{PetSpritePose::duel, 8, 4}, StillCase{PetSpritePose::working, 8, 0},
                               StillCase{PetSpritePose::patrol, 3, 1}, StillCase{PetSpritePose::idle, 1, 0}}) {
        const PetSpriteInputs inputs = spriteRulesInputs(c.pose, c.frames, true);
        for (double elapsed : {0.0, 0.35, 123456.7})
            EXPECT_EQ(PetSpriteRules::playbackFrameIndex(inputs, elapsed), c.shown);
        // At 0.25 seconds the sine is almost at its top (0.25 * 6.2 = 1.55, close to a quarter
        // turn), so a zero here means the bob is off and not merely passing through its middle.
        EXPECT_EQ(PetSpriteRules::bobOffset(inputs, 0.25), 0);
        EXPECT_EQ(PetSpriteRules::timelineInterval(inputs), 3600);
    }
}

TEST(PetSpriteRulesTest, ReducedMotionPausesTheTimelineOnlyWhenAtMostOneFrameCouldShow) {
    // Pausing needs both conditions. The last case has a single frame but full motion, and its
    // timeline has to run on because the bob is redrawn by it.
    EXPECT_TRUE(PetSpriteRules::timelinePaused(spriteRulesInputs(PetSpritePose::working, 1, true)));
    EXPECT_TRUE(PetSpriteRules::timelinePaused(spriteRulesInputs(PetSpritePose::working, 0, true)));
    EXPECT_FALSE(PetSpriteRules::timelinePaused(spriteRulesInputs(PetSpritePose::working, 8, true)));
    EXPECT_FALSE(PetSpriteRules::timelinePaused(spriteRulesInputs(PetSpritePose::working, 1, false)));
}

TEST(PetSpriteRulesTest, OneWorkingFrameStaysStillWhileTheFigureBobs) {
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::working, 1);
    inputs.animationSpeed = 2;
    // 17.3 seconds are 173 intervals, yet with one frame every count wraps to index 0. The
    // timeline still ticks at 0.1 / 2 = 0.05 seconds for the sake of the bob.
    EXPECT_EQ(PetSpriteRules::playbackFrameIndex(inputs, 17.3), 0);
    EXPECT_NE(PetSpriteRules::bobOffset(inputs, 0.25), 0);
    EXPECT_DOUBLE_EQ(PetSpriteRules::timelineInterval(inputs), 0.05);
}

TEST(PetSpriteRulesTest, BobAmplitudeGrowsWithTheSizeButNeverUnderOnePoint) {
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::working, 2);
    // A quarter turn of the sine: the full amplitude.
    const double peak = M_PI / 2 / 6.2;
    inputs.size = 64;
    EXPECT_NEAR(PetSpriteRules::bobOffset(inputs, peak), 1.408, 1e-9);
    // Half the size would bring the amplitude down to 0.704 in proportion, so the floor of one
    // point takes over.
    inputs.size = 32;
    EXPECT_NEAR(PetSpriteRules::bobOffset(inputs, peak), 1.0, 1e-9);
    // The floor applies only to a working figure; otherwise the offset is exactly zero, even at
    // the peak.
    inputs.working = false;
    EXPECT_EQ(PetSpriteRules::bobOffset(inputs, peak), 0);
}

TEST(PetSpriteRulesTest, PatrolMixesOnlyRestClipsOfSeveralFramesAndOnlyWhileMoving) {
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::patrol, 6);
    inputs.frameInterval = 0.2;
    // The timeline runs at the shortest interval among the action and the usable clips: 0.15 wins
    // over the action's 0.2, and the single-frame clip's 0.05 is left out.
    inputs.restClips = {PetSpriteClip{spriteRulesFrames(4), 0.15}, PetSpriteClip{spriteRulesFrames(1), 0.05}};
    EXPECT_EQ(PetSpriteRules::usableRestClips(inputs).size(), 1);
    EXPECT_TRUE(PetSpriteRules::playlists(inputs));
    // The one-frame clip's faster interval is never on screen.
    EXPECT_DOUBLE_EQ(PetSpriteRules::timelineInterval(inputs), 0.15);
    inputs.animationSpeed = 0.5;
    EXPECT_DOUBLE_EQ(PetSpriteRules::timelineInterval(inputs), 0.3);

    PetSpriteInputs reduced = inputs;
    reduced.reduceMotion = true;
    EXPECT_FALSE(PetSpriteRules::playlists(reduced));
    PetSpriteInputs stills = inputs;
    stills.restClips = {PetSpriteClip{spriteRulesFrames(1), 0.1}, PetSpriteClip{spriteRulesFrames(1), 0.1}};
    EXPECT_FALSE(PetSpriteRules::playlists(stills));
    // With no usable rest clip the patrol loops its own frames: 0.45 / 0.2 = 2.25, so index 2. The
    // speed of 0.5 plays no part, since the elapsed time is already scaled.
    EXPECT_EQ(PetSpriteRules::playbackFrameIndex(stills, 0.45), 2);
}

TEST(PetSpriteRulesTest, PlaylistShowsAFrameOfTheActionOrOfTheRestClipForEveryMoment) {
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::patrol, 6);
    // The rest frames are 32 pixels wide against the action's 64, so images from the two sources
    // differ even where their red values match.
    inputs.restClips = {PetSpriteClip{spriteRulesFrames(4, 32, 32), 0.15}};
    for (double elapsed = 0; elapsed < 60; elapsed += 0.7) {
        const std::optional<QImage> frame = PetSpriteRules::playlistFrame(inputs, elapsed);
        // Without this check, two empty results would compare equal below and the test would pass
        // with nothing on screen.
        ASSERT_TRUE(frame.has_value()) << elapsed;
        EXPECT_EQ(PetSpriteRules::contentImage(inputs, elapsed), frame);
    }
}

TEST(PetSpriteRulesTest, CustomImageShowsOnlyWithoutFramesAndTheFigureWithNeither) {
    QImage custom(40, 40, QImage::Format_ARGB32);
    custom.fill(Qt::blue);
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::idle, 0);
    inputs.customImage = custom;
    EXPECT_EQ(PetSpriteRules::contentImage(inputs, 3), custom);
    inputs.frames = spriteRulesFrames(2);
    EXPECT_NE(PetSpriteRules::contentImage(inputs, 3), custom);
    inputs.frames.clear();
    inputs.customImage.reset();
    EXPECT_FALSE(PetSpriteRules::contentImage(inputs, 3).has_value());
}

TEST(PetSpriteRulesTest, WithoutFramesTheBoxIsSquareForEveryPose) {
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        PetSpriteInputs inputs = spriteRulesInputs(pose, 0);
        inputs.characterScale = 1.5;
        EXPECT_EQ(PetSpriteRules::measuredAspect(inputs), 1);
        const QSizeF box = PetSpriteRules::displaySize(inputs);
        // 96 is the default size of 64 times the scale of 1.5.
        EXPECT_EQ(box, QSizeF(96, 96)) << PetSpritePoses::rawValue(pose).toStdString();
    }
}

TEST(PetSpriteRulesTest, LargeFramesAreSmoothedDownAndSmallOnesStayCrisp) {
    EXPECT_TRUE(PetSpriteRules::smoothScaling(QSizeF(512, 512), 192));
    EXPECT_FALSE(PetSpriteRules::smoothScaling(QSizeF(64, 64), 192));
    // A frame exactly as large as the box is not being shrunk, so it stays crisp; only a larger
    // one is smoothed.
    EXPECT_FALSE(PetSpriteRules::smoothScaling(QSizeF(192, 100), 192));
}

TEST(PetSpriteRulesTest, MissingIntervalKeepsTheAuthoredLoopLengthForFewerFrames) {
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const int authored = PetSpritePoses::authoredFrameCount(pose);
        // Only poses authored with more than four frames are stretched here. One authored with
        // eight, for example, shows each of the four for twice its usual interval, so the loop
        // lasts as long as before.
        if (authored <= 4) continue;
        PetSpriteInputs inputs = spriteRulesInputs(pose, 4);
        inputs.frameInterval.reset();
        EXPECT_DOUBLE_EQ(PetSpriteRules::primaryFrameInterval(inputs),
                         PetSpritePoses::frameInterval(pose) * authored / 4.0);
    }
}

TEST(PetSpriteRulesTest, FrameIndexNamesAFrameWhateverTheCountOfIntervals) {
    PetSpriteInputs inputs = spriteRulesInputs(PetSpritePose::working, 5);
    struct IndexCase {
        double interval;
        double elapsed;
    };
    // The quotients are the hard part: 8e8 / 1e-300 overflows a double to infinity, 8e20 does not
    // fit a 64-bit integer, a negative time would leave a negative remainder, 8e9 does not fit a
    // 32-bit integer, and the last case divides by zero.
    for (const IndexCase& c : {IndexCase{1e-300, 8e8}, IndexCase{1e-12, 8e8}, IndexCase{0.1, -3.05},
                               IndexCase{0.1, 8e8}, IndexCase{0, 5}}) {
        inputs.frameInterval = c.interval;
        const std::optional<int> index = PetSpriteRules::playbackFrameIndex(inputs, c.elapsed);
        ASSERT_TRUE(index.has_value());
        EXPECT_GE(*index, 0);
        EXPECT_LT(*index, 5);
    }
    inputs.frameInterval = 0.1;
    // 0.75 / 0.1 is seven whole intervals, and 7 modulo 5 frames is 2.
    EXPECT_EQ(PetSpriteRules::playbackFrameIndex(inputs, 0.75), 2);
}

TEST(PetSpriteRulesTest, FallbackFigureOpensItsEyesWhileWorking) {
    const QList<PetFallbackCell> resting = PetSpriteRules::fallbackCells(false);
    const QList<PetFallbackCell> working = PetSpriteRules::fallbackCells(true);
    ASSERT_EQ(resting.size(), 11);
    // Cells 3 and 4 are the eyes. At rest they touch and form one bar from column 6 to 9; while
    // working each is one column wide, at 6 and 9, with a gap between.
    EXPECT_EQ(resting[3].cell, QRect(6, 5, 2, 1));
    EXPECT_EQ(resting[4].cell, QRect(8, 5, 2, 1));
    EXPECT_EQ(working[3].cell, QRect(6, 5, 1, 1));
    EXPECT_EQ(working[4].cell, QRect(9, 5, 1, 1));
    // These fit a grid of 16 units over the shorter side, rounded down: 64 / 16 = 4, while 15
    // points do not hold one whole unit.
    EXPECT_EQ(PetSpriteRules::fallbackUnit(QSizeF(64, 70)), 4);
    EXPECT_EQ(PetSpriteRules::fallbackUnit(QSizeF(15, 64)), 0);
}

}  // namespace
