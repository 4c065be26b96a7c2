/*
 * Picks which frames stand for a pose and derives the panel's sizes from that same choice. The
 * private shown() makes the choice, and frames(), the aspect methods and through them the viewport
 * methods build on it, so the size always belongs to the art that is drawn. It compares frame
 * counts only, which leaves undecoded art undecoded; frames(), exactFrames() and preview() are
 * where images get read.
 */
#include "pet_sprites/pet_sprite_kit.h"

#include <algorithm>

namespace {

double poseScale(const PetPoseScales& scales, PetSpritePose pose) {
    // A pose without an entry counts as 1.0. The floor of 0.01 keeps the divisor in
    // fittedViewportScale above zero.
    return std::max(scales.value(pose, 1.0), 0.01);
}

}  // namespace

PetSpriteKit::PetSpriteKit(std::optional<QImage> fallback, QMap<PetSpritePose, QList<QImage>> poses,
                           QList<QImage> cinematic)
    : fallback_(std::move(fallback)), cinematic_(std::move(cinematic)) {
    for (auto pose = poses.begin(); pose != poses.end(); ++pose) poses_.insert(pose.key(), std::move(pose.value()));
}

PetSpriteKit PetSpriteKit::withFrames(std::optional<QImage> fallback, QMap<PetSpritePose, PetSpriteFrames> poses,
                                      PetSpriteFrames cinematic) {
    PetSpriteKit kit(std::move(fallback));
    kit.poses_ = std::move(poses);
    kit.cinematic_ = std::move(cinematic);
    return kit;
}

PetSpriteFrames PetSpriteKit::shown(PetSpritePose pose) const {
    using P = PetSpritePose;
    const PetSpriteFrames own = poses_.value(pose);
    // A group scene needs at least two frames of its own. A single one falls through to the
    // cinematic strip and is used further down only when that strip does not apply.
    if ((pose == P::duel || pose == P::trio || pose == P::swarm) && own.size() >= 2) {
        return own;
    }
    // The trio gets the whole strip here, so its aspect is taken over all the strip's frames;
    // frames() cuts the images to three.
    if (takesCinematicTrio(pose) || (pose == P::swarm && cinematic_.size() >= 2)) {
        return cinematic_;
    }
    if (!own.isEmpty()) {
        return own;
    }
    for (PetSpritePose other : PetSpritePoses::fallbackPoses(pose)) {
        const PetSpriteFrames frames = poses_.value(other);
        if (!frames.isEmpty()) {
            return frames;
        }
    }
    if (fallback_) {
        return QList<QImage>{*fallback_};
    }
    return {};
}

bool PetSpriteKit::takesCinematicTrio(PetSpritePose pose) const {
    return pose == PetSpritePose::trio && poses_.value(pose).size() < 2 && cinematic_.size() >= 3;
}

QList<QImage> PetSpriteKit::frames(PetSpritePose pose) const {
    // shown() returns a copy, but copies share the decode record, so art read here stays decoded
    // for the kit's later calls.
    const QList<QImage> images = shown(pose).images();
    // The trio's scene is the cinematic strip's first three frames, each of the strip's frame size.
    return takesCinematicTrio(pose) ? images.mid(0, 3) : images;
}

QList<QImage> PetSpriteKit::exactFrames(PetSpritePose pose) const {
    return poses_.value(pose).images();
}

std::optional<QImage> PetSpriteKit::preview(PetSpritePose pose) const {
    const QList<QImage> frames = poses_.value(pose).images();
    if (frames.isEmpty()) {
        return std::nullopt;
    }
    return frames.first();
}

bool PetSpriteKit::hasAnyCustom() const {
    if (fallback_ || !cinematic_.isEmpty()) {
        return true;
    }
    return std::any_of(poses_.cbegin(), poses_.cend(), [](const PetSpriteFrames& frames) { return !frames.isEmpty(); });
}

double PetSpriteKit::resolvedAspect(PetSpritePose pose) const {
    return shown(pose).aspect();
}

std::optional<double> PetSpriteKit::aspect(PetSpritePose pose) const {
    const PetSpriteFrames frames = shown(pose);
    // The count is the one given at construction, so asking for an aspect decodes nothing.
    if (frames.isEmpty()) {
        return std::nullopt;
    }
    return frames.aspect();
}

QSizeF PetSpriteKit::viewportSize(int pixels, double scale, const PetPoseScales& poseScales) const {
    const QList<PetSpritePose>& live = PetSpritePoses::liveCases();
    if (live.isEmpty()) {
        return QSizeF(pixels, pixels);
    }
    double width = 0;
    double height = 0;
    bool first = true;
    for (PetSpritePose pose : live) {
        const QSizeF size =
            PetSpritePoses::renderSize(pose, pixels, scale * poseScale(poseScales, pose), resolvedAspect(pose));
        // Width and height are maximised separately, so the box may combine the width of one pose
        // with the height of another.
        width = first ? size.width() : std::max(width, size.width());
        height = first ? size.height() : std::max(height, size.height());
        first = false;
    }
    return QSizeF(width, height);
}

QSizeF PetSpriteKit::viewportSize(PetSpritePose current, int pixels, double scale,
                                  const PetPoseScales& poseScales) const {
    const QSizeF all = viewportSize(pixels, scale, poseScales);
    const QSizeF shown =
        PetSpritePoses::renderSize(current, pixels, scale * poseScale(poseScales, current), resolvedAspect(current));
    // The width stays that of the widest live pose while the height follows the current one,
    // capped at the shared maximum.
    return QSizeF(all.width(), std::min(shown.height(), all.height()));
}

double PetSpriteKit::fittedViewportScale(double requested, int pixels, QSizeF available, QSizeF reservedChrome,
                                         const PetPoseScales& poseScales) const {
    std::optional<double> smallest;
    for (PetSpritePose pose : PetSpritePoses::liveCases()) {
        const double factor = poseScale(poseScales, pose);
        // The fit works on the pose's own scale, so its factor is multiplied in and divided out
        // again. Requested 3 with factor 2 asks for 6; if the room allows 4, the candidate is 2.
        // The smallest candidate wins.
        const double fitted = PetSpritePoses::fittedCharacterScale(pose, requested * factor, pixels,
                                                                    resolvedAspect(pose), available, reservedChrome);
        const double candidate = fitted / factor;
        smallest = smallest ? std::min(*smallest, candidate) : candidate;
    }
    return smallest.value_or(requested);
}
