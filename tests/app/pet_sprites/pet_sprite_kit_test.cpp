#include <gtest/gtest.h>

#include "pet_sprites/pet_sprite_kit.h"

namespace {

using P = PetSpritePose;

QList<QImage> kitFrames(int count, int width = 32, int height = 32) {
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(width, height, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor(10 * i, 20, 30));
        frames.append(frame);
    }
    return frames;
}

TEST(PetSpriteKit, emptyKitHasNoFramesAndSizesToThePixels) {
    const PetSpriteKit kit;
    for (P pose : PetSpritePoses::allCases()) {
        EXPECT_TRUE(kit.frames(pose).isEmpty());
        EXPECT_EQ(kit.aspect(pose), std::nullopt);
        EXPECT_EQ(kit.resolvedAspect(pose), 1.0);
    }
    EXPECT_FALSE(kit.hasAnyCustom());
    EXPECT_EQ(kit.viewportSize(64, 1), QSizeF(64, 64));
}

TEST(PetSpriteKit, fallbackImageStandsInForEveryPose) {
    const PetSpriteKit kit(kitFrames(1).first());
    EXPECT_TRUE(kit.hasAnyCustom());
    for (P pose : PetSpritePoses::allCases()) {
        EXPECT_EQ(kit.frames(pose).size(), 1);
    }
}

TEST(PetSpriteKit, groupScenesPreferTheirOwnStripsThenTheCinematicStrip) {
    const QList<QImage> cinematic4 = kitFrames(4, 40, 20);
    const QList<QImage> cinematic5 = kitFrames(5, 40, 20);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::duel, kitFrames(1)}, {P::swarm, kitFrames(6)}}).frames(P::duel).size(), 1);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::swarm, kitFrames(1)}}, cinematic4).frames(P::swarm), cinematic4);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(2)}}, cinematic5).frames(P::trio).size(), 2);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(1)}}, cinematic5).frames(P::trio), cinematic5.mid(0, 3));
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(1)}}, kitFrames(2)).frames(P::trio).size(), 1);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::idle, kitFrames(6)}}).frames(P::thinking).size(), 6);
}

TEST(PetSpriteKit, emptyArrayCountsAsNoArtOfItsOwn) {
    const PetSpriteKit kit(kitFrames(1, 8, 8).first(), {{P::working, {}}, {P::idle, kitFrames(3)}});
    EXPECT_TRUE(kit.exactFrames(P::working).isEmpty());
    EXPECT_EQ(kit.preview(P::working), std::nullopt);
    EXPECT_EQ(kit.frames(P::working).size(), 3);
    EXPECT_FALSE(PetSpriteKit(std::nullopt, {{P::working, {}}}).hasAnyCustom());
}

TEST(PetSpriteKit, resolvedAspectIgnoresSliverFrames) {
    QList<QImage> frames = {kitFrames(1, 32, 32).first(), kitFrames(1, 80, 40).first(), kitFrames(1, 10, 1).first()};
    EXPECT_EQ(PetSpriteKit::resolvedAspect(frames), 2.0);
}

TEST(PetSpriteKit, viewportKeepsTheWidestLivePoseAndFollowsTheShownHeight) {
    const PetSpriteKit kit(std::nullopt, {{P::idle, kitFrames(2, 32, 32)}, {P::duel, kitFrames(2, 96, 32)},
                                          {P::thinking, kitFrames(1, 32, 32)}});
    // duel at aspect 3.0 is the widest live pose: 192 wide at 64 pixels.
    EXPECT_EQ(kit.viewportSize(64, 1), QSizeF(192, 64));
    const PetPoseScales scales = {{P::idle, 0.5}};
    EXPECT_EQ(kit.viewportSize(P::idle, 64, 1, scales), QSizeF(192, 32));
    EXPECT_EQ(kit.viewportSize(P::thinking, 64, 1, {{P::thinking, 3.0}}), QSizeF(192, 64));
    // A per-pose scale of 0 is taken as 0.01, never 0.
    EXPECT_EQ(kit.viewportSize(P::idle, 64, 1, {{P::idle, 0}}).height(), 1);
}

TEST(PetSpriteKit, fittedViewportScaleDividesByTheFactorEvenBelowOne) {
    const PetSpriteKit kit;
    EXPECT_DOUBLE_EQ(kit.fittedViewportScale(3.0, 64, QSizeF(300, 200), QSizeF(36, 60)), 2.1875);
    // Every pose fits at 1.0 only; a factor of 2 on idle gives 1.0 / 2.
    EXPECT_DOUBLE_EQ(kit.fittedViewportScale(3.0, 64, QSizeF(40, 40), QSizeF(36, 60), {{P::idle, 2.0}}), 0.5);
}

}  // namespace
