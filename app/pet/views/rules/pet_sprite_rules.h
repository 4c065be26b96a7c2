#pragma once
// What the pet's sprite shows at a moment: which frame, how far the figure bobs, how often it must
// redraw and how large it draws. Every answer is a function of the inputs and the clock, so two
// sprites with the same inputs agree and re-creating one never restarts its loop.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <optional>

#include "design/look/kiv_palette.h"
#include "pet_sprites/pet_sprite_clip.h"
#include "pet_sprites/pet_sprite_pose.h"

struct PetSpriteInputs {
    // An active pose: the figure bobs and the built-in figure's eyes open.
    bool working = false;
    bool reduceMotion = false;
    // Shown only when there are no frames.
    std::optional<QImage> customImage;
    QList<QImage> frames;
    PetSpritePose pose = PetSpritePose::idle;
    // Seconds per frame of `frames`; none means the pose's own for that many frames.
    std::optional<double> frameInterval;
    double size = 64;
    double characterScale = 1;
    double animationSpeed = 1;
    QList<PetSpriteClip> restClips;
};

// One cell of the built-in figure on its 16 by 16 grid.
struct PetFallbackCell {
    KivColor color;
    QRect cell;
};

namespace PetSpriteRules {

constexpr double reducedMotionInterval = 3600;

// Rest clips with more than one frame, in order.
QList<PetSpriteClip> usableRestClips(const PetSpriteInputs& inputs);
// The patrol pose alternates its frames with rest clips, unless motion is reduced.
bool playlists(const PetSpriteInputs& inputs);
double primaryFrameInterval(const PetSpriteInputs& inputs);
double resolvedAnimationSpeed(const PetSpriteInputs& inputs);
// Seconds between redraws: the fastest clip that can be on screen, scaled by the speed.
double timelineInterval(const PetSpriteInputs& inputs);
// Nothing ever changes on screen: motion is reduced and there is at most one frame.
bool timelinePaused(const PetSpriteInputs& inputs);
double measuredAspect(const PetSpriteInputs& inputs);
QSizeF displaySize(const PetSpriteInputs& inputs);

// Seconds since 1 January 2001 UTC, times the resolved speed.
double elapsed(const PetSpriteInputs& inputs, const QDateTime& now);
// The same from the seconds since 1 January 2001 UTC (secondsSinceReference of the moment).
double elapsedAt(const PetSpriteInputs& inputs, double secondsSinceReference);
double secondsSinceReference(const QDateTime& now);
// Points the figure moves down (negative: up) at that elapsed time.
double bobOffset(const PetSpriteInputs& inputs, double elapsed);
// The index into `frames` the plain loop shows; none without frames.
std::optional<int> playbackFrameIndex(const PetSpriteInputs& inputs, double elapsed);
// The frame the patrol playlist shows; none when the chosen clip has no frames.
std::optional<QImage> playlistFrame(const PetSpriteInputs& inputs, double elapsed);
// What the sprite draws at that elapsed time; none means the built-in figure.
std::optional<QImage> contentImage(const PetSpriteInputs& inputs, double elapsed);
// Pixel art shown at its size or enlarged stays crisp; a larger image is smoothed down.
bool smoothScaling(QSizeF imageSize, double displayHeight);

// The built-in figure, painted in this order.
QList<PetFallbackCell> fallbackCells(bool working);
// The grid unit in whole points for a box; 0 below 16 points, which draws nothing.
int fallbackUnit(QSizeF box);

}  // namespace PetSpriteRules
