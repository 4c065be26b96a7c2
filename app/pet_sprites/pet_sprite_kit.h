#pragma once
// The pet character the pet panel draws: each pose's frames, the still fallback image and the
// cinematic strip, with the rule that picks the frames shown for a pose and the sizes the panel
// takes so that every live pose fits. A value that does no input or output of its own and never
// fails; frames given to be read later (`PetSpriteFrames`) are decoded when a pose's images are
// first asked for, never for its sizes.

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <optional>

#include "pet_sprites/pet_sprite_frames.h"
#include "pet_sprites/pet_sprite_pose.h"

using PetPoseScales = QMap<PetSpritePose, double>;

class PetSpriteKit {
public:
    PetSpriteKit() = default;
    PetSpriteKit(std::optional<QImage> fallback, QMap<PetSpritePose, QList<QImage>> poses = {},
                 QList<QImage> cinematic = {});
    static PetSpriteKit withFrames(std::optional<QImage> fallback, QMap<PetSpritePose, PetSpriteFrames> poses,
                                   PetSpriteFrames cinematic);

    const std::optional<QImage>& fallback() const { return fallback_; }
    const QList<QImage>& cinematic() const { return cinematic_.images(); }
    // Whether the pose's own frames have been decoded (frames given decoded always have).
    bool isDecoded(PetSpritePose pose) const { return poses_.value(pose).isDecoded(); }

    QList<QImage> frames(PetSpritePose pose) const;
    QList<QImage> exactFrames(PetSpritePose pose) const;
    std::optional<QImage> preview(PetSpritePose pose) const;
    bool hasAnyCustom() const;

    // The widest width over height among the pose's shown frames taller than one pixel; 1.0 when
    // there is none (PetSpriteFrames::resolvedAspect).
    double resolvedAspect(PetSpritePose pose) const;
    std::optional<double> aspect(PetSpritePose pose) const;

    QSizeF viewportSize(int pixels, double scale, const PetPoseScales& poseScales = {}) const;
    QSizeF viewportSize(PetSpritePose current, int pixels, double scale, const PetPoseScales& poseScales = {}) const;
    double fittedViewportScale(double requested, int pixels, QSizeF available, QSizeF reservedChrome,
                               const PetPoseScales& poseScales = {}) const;

private:
    // The frames shown for the pose, by the rule of `frames`, not decoded.
    PetSpriteFrames shown(PetSpritePose pose) const;
    bool takesCinematicTrio(PetSpritePose pose) const;

    std::optional<QImage> fallback_;
    QMap<PetSpritePose, PetSpriteFrames> poses_;
    PetSpriteFrames cinematic_;
};
