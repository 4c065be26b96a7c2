/*
 * Checks how a kit picks the frames for a pose and turns them into aspects and viewport sizes.
 * Solid-colour frames go in as a fallback image, a map from pose to strip, and a cinematic strip,
 * and the tests read back what each pose ends up with. The last test feeds the same art in twice,
 * decoded and behind a callback, and compares the answers. Its size queries must run before any
 * frame is read, since the decode counter has to be zero after them.
 */
#include <gtest/gtest.h>

#include "pet_sprites/pet_sprite_kit.h"
#include "pet_sprites/pet_sprite_strip.h"

namespace {

using P = PetSpritePose;

// Each frame has its own red value (0, 10, 20 and so on), so comparing two lists also catches
// frames in the wrong order. The red stays within QColor's range for up to 26 frames.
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
        // With no art, aspect reports nothing while resolvedAspect still gives a usable 1.0, which
        // makes the viewport below a 64 by 64 square.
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
    // Even a single frame of duel's own beats the six that swarm could lend. The next lines add a
    // cinematic strip, which replaces a strip of one frame but not one of two.
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::duel, kitFrames(1)}, {P::swarm, kitFrames(6)}}).frames(P::duel).size(), 1);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::swarm, kitFrames(1)}}, cinematic4).frames(P::swarm), cinematic4);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(2)}}, cinematic5).frames(P::trio).size(), 2);
    // Trio takes only the first 3 of the 5 cinematic frames. On the next line the cinematic strip
    // has just 2, too few for trio, so its own single frame stays.
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(1)}}, cinematic5).frames(P::trio), cinematic5.mid(0, 3));
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::trio, kitFrames(1)}}, kitFrames(2)).frames(P::trio).size(), 1);
    EXPECT_EQ(PetSpriteKit(std::nullopt, {{P::idle, kitFrames(6)}}).frames(P::thinking).size(), 6);
}

TEST(PetSpriteKit, emptyArrayCountsAsNoArtOfItsOwn) {
    // Working is in the map but empty, so it borrows idle's 3 frames; the single 8 by 8 fallback
    // image would have given a count of 1.
    const PetSpriteKit kit(kitFrames(1, 8, 8).first(), {{P::working, {}}, {P::idle, kitFrames(3)}});
    EXPECT_TRUE(kit.exactFrames(P::working).isEmpty());
    EXPECT_EQ(kit.preview(P::working), std::nullopt);
    EXPECT_EQ(kit.frames(P::working).size(), 3);
    EXPECT_FALSE(PetSpriteKit(std::nullopt, {{P::working, {}}}).hasAnyCustom());
}

TEST(PetSpriteKit, resolvedAspectIgnoresSliverFrames) {
    // The aspects are 1.0, 2.0 and 10.0. The 10 by 1 sliver is left out, so the widest remaining
    // frame decides.
    QList<QImage> frames = {kitFrames(1, 32, 32).first(), kitFrames(1, 80, 40).first(), kitFrames(1, 10, 1).first()};
    EXPECT_EQ(PetSpriteFrames::resolvedAspect(frames), 2.0);
}

TEST(PetSpriteKit, viewportKeepsTheWidestLivePoseAndFollowsTheShownHeight) {
    const PetSpriteKit kit(std::nullopt, {{P::idle, kitFrames(2, 32, 32)}, {P::duel, kitFrames(2, 96, 32)},
                                          {P::thinking, kitFrames(1, 32, 32)}});
    // duel at aspect 3.0 is the widest live pose: 192 wide at 64 pixels.
    EXPECT_EQ(kit.viewportSize(64, 1), QSizeF(192, 64));
    // Only the height follows idle's scale, 64 * 0.5 = 32; the width stays at 192 so that it holds
    // the widest pose. A scale given for thinking, a catalogue pose, leaves the height at 64.
    const PetPoseScales scales = {{P::idle, 0.5}};
    EXPECT_EQ(kit.viewportSize(P::idle, 64, 1, scales), QSizeF(192, 32));
    EXPECT_EQ(kit.viewportSize(P::thinking, 64, 1, {{P::thinking, 3.0}}), QSizeF(192, 64));
    // A per-pose scale of 0 is taken as 0.01, never 0.
    EXPECT_EQ(kit.viewportSize(P::idle, 64, 1, {{P::idle, 0}}).height(), 1);
}

TEST(PetSpriteKit, fittedViewportScaleDividesByTheFactorEvenBelowOne) {
    const PetSpriteKit kit;
    // The height is the tighter room: (200 - 60) / 64 = 2.1875, against (300 - 36) / 64 = 4.125
    // across and the 3.0 asked for.
    EXPECT_DOUBLE_EQ(kit.fittedViewportScale(3.0, 64, QSizeF(300, 200), QSizeF(36, 60)), 2.1875);
    // Every pose fits at 1.0 only; a factor of 2 on idle gives 1.0 / 2.
    EXPECT_DOUBLE_EQ(kit.fittedViewportScale(3.0, 64, QSizeF(40, 40), QSizeF(36, 60), {{P::idle, 2.0}}), 0.5);
}

// A strip counted and sized from its dimensions alone has the frames the slice cuts from its pixels,
// read once when they are first asked for, and shared by its copies; a kit of such strips answers
// every size and frame as one of decoded frames does.
TEST(PetSpriteFrames, AStripSizedFromItsHeaderHasTheFramesTheSliceCutsReadOnceWhenAskedFor) {
    struct Case {
        QSize strip;
        int frames;
    };
    // Besides an even cut, the rows cover a width that does not divide (100 in 3), fewer pixels
    // than frames (2 in 3), cells one pixel high, a single frame, and a count far above the width
    // (10 in 200).
    for (const Case& row : {Case{{512, 64}, 8}, Case{{100, 30}, 3}, Case{{2, 40}, 3}, Case{{40, 1}, 4},
                            Case{{37, 20}, 1}, Case{{10, 10}, 200}}) {
        QImage image(row.strip, QImage::Format_RGBA8888);
        image.fill(QColor(40, 80, 120));
        const PetSpriteFrames decoded(PetSpriteStrip::slice(image, row.frames));
        int decodes = 0;
        // The callback holds references to the image, the row and the counter, all of which
        // outlive the strip within this pass of the loop.
        const PetSpriteFrames lazy = PetSpriteFrames::slicedStrip(row.strip, row.frames, [&] {
            ++decodes;
            return PetSpriteStrip::slice(image, row.frames);
        });
        const QString where = QStringLiteral("%1x%2 in %3").arg(row.strip.width()).arg(row.strip.height()).arg(row.frames);
        EXPECT_EQ(lazy.size(), decoded.size()) << where.toStdString();
        EXPECT_EQ(lazy.aspect(), decoded.aspect()) << where.toStdString();
        EXPECT_FALSE(lazy.isDecoded()) << where.toStdString();

        const PetSpriteKit kit = PetSpriteKit::withFrames(std::nullopt, {{P::working, lazy}, {P::duel, lazy}}, lazy);
        const PetSpriteKit whole(std::nullopt, {{P::working, decoded.images()}, {P::duel, decoded.images()}},
                                 decoded.images());
        EXPECT_EQ(kit.viewportSize(P::working, 64, 1.5), whole.viewportSize(P::working, 64, 1.5)) << where.toStdString();
        for (P pose : PetSpritePoses::allCases()) {
            EXPECT_EQ(kit.aspect(pose), whole.aspect(pose)) << where.toStdString();
        }
        // This must come before the first call to images(): it proves that counts, aspects and
        // viewport sizes needed no pixels.
        EXPECT_EQ(decodes, 0) << where.toStdString();

        // Reading through the copy also marks the original as decoded, and the kit's three uses of
        // the strip add no further decode.
        const PetSpriteFrames copy = lazy;
        EXPECT_EQ(copy.images(), decoded.images()) << where.toStdString();
        EXPECT_TRUE(lazy.isDecoded()) << where.toStdString();
        for (P pose : PetSpritePoses::allCases()) {
            EXPECT_EQ(kit.frames(pose), whole.frames(pose)) << where.toStdString();
        }
        EXPECT_EQ(decodes, 1) << where.toStdString();
    }
}

}  // namespace
