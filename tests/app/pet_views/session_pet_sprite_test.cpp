// The sprite widget: its box, and redraws only as often as its timeline asks.
#include <gtest/gtest.h>

#include "pet/views/sprite/session_pet_sprite.h"
#include "support-app/manual_clock.h"

namespace {

PetSpriteInputs spriteViewInputs(int frames, bool reduceMotion) {
    PetSpriteInputs inputs;
    inputs.pose = PetSpritePose::working;
    inputs.working = true;
    inputs.reduceMotion = reduceMotion;
    inputs.frameInterval = 0.25;
    inputs.characterScale = 2;
    for (int index = 0; index < frames; ++index) {
        QImage frame(32, 32, QImage::Format_ARGB32);
        frame.fill(QColor(index * 40, 0, 0));
        inputs.frames << frame;
    }
    return inputs;
}

TEST(SessionPetSpriteTest, DrawsInItsBoxAndRedrawsAtItsTimelineInterval) {
    ManualClock clock;
    SessionPetSprite sprite(spriteViewInputs(4, false), clock, clock);
    EXPECT_EQ(sprite.size(), QSize(128, 128));
    sprite.show();
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(0.25);
    EXPECT_EQ(clock.pendingTimers(), 1);
    sprite.hide();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(SessionPetSpriteTest, ItTellsItsWindowWhenItsNextFrameComesUntilItHides) {
    ManualClock clock;
    QWidget window;
    auto* sprite = new SessionPetSprite(spriteViewInputs(4, false), clock, clock, &window);
    window.show();
    const PetComingRepaints& coming = PetComingRepaints::of(window);
    EXPECT_EQ(coming.nextAfter(clock.uptime()), clock.uptime() + 0.25);
    clock.advance(0.25);
    EXPECT_EQ(coming.nextAfter(clock.uptime()), clock.uptime() + 0.25);
    sprite->hide();
    EXPECT_EQ(coming.nextAfter(clock.uptime()), std::nullopt);
    sprite->show();
    delete sprite;
    EXPECT_EQ(coming.nextAfter(clock.uptime()), std::nullopt) << "a sprite that is gone tells nothing";
}

TEST(SessionPetSpriteTest, StillSpriteUnderReducedMotionSchedulesNothing) {
    ManualClock clock;
    SessionPetSprite sprite(spriteViewInputs(1, true), clock, clock);
    sprite.show();
    EXPECT_EQ(clock.pendingTimers(), 0);
    sprite.grab();
    ASSERT_TRUE(sprite.shownImage().has_value());
    EXPECT_EQ(sprite.shownImage()->pixelColor(0, 0), QColor(0, 0, 0));
}

TEST(SessionPetSpriteTest, ItDrawsItsArtInTheWindowsPixelFormatSoAFrameIsNotConvertedEachTimeItShows) {
    // Art comes decoded as RGBA; windows draw in premultiplied ARGB, and enlarging a frame of
    // another format converts every pixel on each paint.
    const auto rgba = [](QList<QImage> images) {
        for (QImage& image : images) image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        return images;
    };
    PetSpriteInputs framed = spriteViewInputs(2, false);
    framed.frames = rgba(framed.frames);
    PetSpriteInputs still = spriteViewInputs(0, false);
    still.customImage = rgba({spriteViewInputs(1, false).frames.first()}).first();
    for (const PetSpriteInputs& inputs : {framed, still}) {
        ManualClock clock;
        SessionPetSprite sprite(inputs, clock, clock);
        sprite.show();
        const QImage drawn = sprite.grab().toImage();
        ASSERT_TRUE(sprite.shownImage().has_value());
        EXPECT_EQ(sprite.shownImage()->format(), QImage::Format_ARGB32_Premultiplied);
        // The same pixels: the first frame is pure black, the second red 40, both opaque.
        const QColor shown = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        EXPECT_TRUE(shown == QColor(0, 0, 0) || shown == QColor(40, 0, 0)) << shown.name().toStdString();
    }
}

// The manual clock, counting how often the wall clock is read.
class PetWallReadingClock final : public Clock {
public:
    explicit PetWallReadingClock(const ManualClock& inner) : inner_(inner) {}
    QDateTime now() const override {
        ++wallReads;
        return inner_.now();
    }
    double uptime() const override { return inner_.uptime(); }
    mutable int wallReads = 0;

private:
    const ManualClock& inner_;
};

TEST(SessionPetSpriteTest, FramesFollowTheClockWhileTheWallClockIsReadOnceNotOnEveryFrame) {
    // Reading the wall clock makes a local date and time, a time-zone lookup, on every frame.
    ManualClock timers;
    PetWallReadingClock clock(timers);
    const PetSpriteInputs inputs = spriteViewInputs(4, false);
    SessionPetSprite sprite(inputs, clock, timers);
    sprite.show();
    // The manual clock starts a whole number of quarter seconds after the timeline's reference
    // instant (2001-01-01 UTC), so the four frames of a quarter second each start at the first.
    const QList<int> shownFrames = {0, 1, 2, 3, 0, 1, 2, 3};
    for (qsizetype step = 0; step < shownFrames.size(); ++step) {
        sprite.grab();
        ASSERT_TRUE(sprite.shownImage().has_value());
        EXPECT_EQ(sprite.shownImage()->pixelColor(0, 0), inputs.frames.at(shownFrames.at(step)).pixelColor(0, 0))
            << "after " << step << " quarter seconds";
        timers.advance(0.25);
    }
    EXPECT_LE(clock.wallReads, 1);
}

TEST(SessionPetSpriteTest, WithoutArtItDrawsTheBuiltInFigure) {
    ManualClock clock;
    SessionPetSprite sprite(spriteViewInputs(0, false), clock, clock);
    sprite.show();
    const QImage drawn = sprite.grab().toImage();
    EXPECT_FALSE(sprite.shownImage().has_value());
    // A 128-point box has a grid unit of 8: the head's ink outline spans rows 16 to 24 above the
    // gold, whichever way the figure bobs.
    EXPECT_EQ(drawn.pixelColor(64, 20).rgb(),
              KivPalette::ink.resolved(KivAppearance::light).rgb());
}

}  // namespace
