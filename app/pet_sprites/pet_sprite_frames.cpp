/*
 * Holds frames that are either given at once or produced by a callback on first use. Count and
 * aspect are fixed at construction, so only images() runs the callback. Its result sits in a
 * record that copies share, so one decode serves them all.
 */
#include "pet_sprites/pet_sprite_frames.h"

#include <algorithm>
#include <optional>

#include "pet_sprites/pet_sprite_strip.h"

// Members initialise in declaration order, so count_ and aspect_ are read from the list before
// frames_ moves it away.
PetSpriteFrames::PetSpriteFrames(QList<QImage> frames)
    : count_(frames.size()), aspect_(resolvedAspect(frames)), frames_(std::move(frames)) {}

PetSpriteFrames::PetSpriteFrames(qsizetype count, QSize frameSize, std::function<QList<QImage>()> decode)
    : count_(std::max<qsizetype>(count, 0)),
      aspect_(frameSize.height() > 1 ? static_cast<double>(frameSize.width()) / frameSize.height() : 1.0),
      pending_(std::make_shared<Pending>(Pending{std::move(decode), std::nullopt})) {}

PetSpriteFrames PetSpriteFrames::slicedStrip(QSize stripSize, int frames, std::function<QList<QImage>()> decode) {
    // As the slice cuts: equal widths of at least one pixel, none past the strip's right edge.
    const int wanted = PetSpriteStrip::clampFrames(frames);
    const int width = std::max(stripSize.width(), 1);
    // With wanted at 8 and a width of 5, this gives 5 frames, each max(1, 5 / 8) = 1 pixel wide.
    const int count = wanted == 1 ? 1 : std::min(wanted, width);
    const int frameWidth = wanted == 1 ? width : std::max(1, width / wanted);
    return PetSpriteFrames(count, QSize(frameWidth, stripSize.height()), std::move(decode));
}

const QList<QImage>& PetSpriteFrames::images() const {
    if (!pending_) return frames_;
    // An empty result is stored too, so a failed decode is not tried again.
    if (!pending_->frames) pending_->frames = pending_->decode();
    return *pending_->frames;
}

bool PetSpriteFrames::isDecoded() const { return !pending_ || pending_->frames.has_value(); }

double PetSpriteFrames::resolvedAspect(const QList<QImage>& frames) {
    std::optional<double> widest;
    for (const QImage& frame : frames) {
        if (frame.height() > 1) {
            const double aspect = static_cast<double>(frame.width()) / frame.height();
            widest = widest ? std::max(*widest, aspect) : aspect;
        }
    }
    return widest.value_or(1.0);
}
