/*
 * Works out what a sprite draws from its inputs and a time, with no playback state kept between
 * calls. A clock reading becomes elapsed seconds already scaled by the speed, and contentImage
 * turns these into a picture: the playlist when it applies, then the plain loop, then the custom
 * image. timelineInterval asks the same playlists test which clips may set the redraw pace, so a
 * change to that test affects both the frames and the timing.
 */
#include "pet/views/rules/pet_sprite_rules.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "models/pet/pet_playlist.h"
#include "pet_sprites/pet_sprite_kit.h"

namespace PetSpriteRules {

namespace {

// The built-in figure's dark brown, between the outline and the gold.
constexpr KivColor petFallbackBrown{KivRgba{0.18, 0.12, 0.08}};

// The index of `count` frames at a count of elapsed intervals; a count beyond any integer (a tiny
// or broken interval) still names one of the frames.
int petSpriteLoopIndex(double intervals, int count) {
    // Dividing by a zero interval gives infinity or not-a-number, which ends here as frame 0. A
    // count below 1 also leaves here, so the clamp at the end never gets a reversed range.
    if (!std::isfinite(intervals) || count < 1) return 0;
    // The value is brought below count while still a double, because converting a huge double to
    // int is undefined. With 4 frames, 9.7 intervals become 9 and then index 1.
    double index = std::fmod(std::trunc(intervals), double(count));
    // fmod keeps the sign of its first argument, so a time before the reference is wrapped from
    // the end: -1 of 4 frames becomes 3.
    if (index < 0) index += count;
    return std::clamp(int(index), 0, count - 1);
}

}  // namespace

QList<PetSpriteClip> usableRestClips(const PetSpriteInputs& inputs) {
    QList<PetSpriteClip> usable;
    for (const PetSpriteClip& clip : inputs.restClips)
        if (clip.frames.size() > 1) usable << clip;
    return usable;
}

bool playlists(const PetSpriteInputs& inputs) {
    return PetSpritePoses::usesActivityPlaylist(inputs.pose) && inputs.frames.size() > 1 &&
           !usableRestClips(inputs).isEmpty() && !inputs.reduceMotion;
}

double primaryFrameInterval(const PetSpriteInputs& inputs) {
    if (inputs.frameInterval) return *inputs.frameInterval;
    return PetSpritePoses::frameInterval(inputs.pose, int(inputs.frames.size()));
}

double resolvedAnimationSpeed(const PetSpriteInputs& inputs) {
    // A speed that is not a number plays at the normal pace.
    if (std::isnan(inputs.animationSpeed)) return 1.0;
    // The lower bound keeps the divisor in timelineInterval above zero: a speed of 0 or less plays
    // at 0.25.
    return std::clamp(inputs.animationSpeed, 0.25, 2.0);
}

double timelineInterval(const PetSpriteInputs& inputs) {
    if (inputs.reduceMotion) return reducedMotionInterval;
    const double primary = primaryFrameInterval(inputs);
    QList<double> candidates{primary};
    if (playlists(inputs))
        for (const PetSpriteClip& clip : usableRestClips(inputs)) candidates << clip.frameInterval;
    // Intervals that are not positive are passed over, so they cannot set the pace. With a primary
    // of 0.2, a rest clip of 0.1 and speed 2, the result is 0.1 / 2 = 0.05 seconds.
    std::optional<double> fastest;
    for (double candidate : candidates)
        if (candidate > 0 && (!fastest || candidate < *fastest)) fastest = candidate;
    return fastest.value_or(primary) / resolvedAnimationSpeed(inputs);
}

bool timelinePaused(const PetSpriteInputs& inputs) { return inputs.reduceMotion && inputs.frames.size() <= 1; }

double measuredAspect(const PetSpriteInputs& inputs) { return PetSpriteFrames::resolvedAspect(inputs.frames); }

QSizeF displaySize(const PetSpriteInputs& inputs) {
    const int pixels = int(std::lround(inputs.size));
    return PetSpritePoses::renderSize(inputs.pose, pixels, inputs.characterScale, measuredAspect(inputs));
}

double elapsed(const PetSpriteInputs& inputs, const QDateTime& now) {
    return elapsedAt(inputs, secondsSinceReference(now));
}

double elapsedAt(const PetSpriteInputs& inputs, double secondsSinceReference) {
    return secondsSinceReference * resolvedAnimationSpeed(inputs);
}

double secondsSinceReference(const QDateTime& now) {
    // Fixed in UTC and built once; msecsTo compares moments, so the time zone carried by now does
    // not shift the result.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(reference.msecsTo(now)) / 1000.0;
}

double bobOffset(const PetSpriteInputs& inputs, double elapsed) {
    if (!inputs.working || inputs.reduceMotion) return 0;
    // At size 64 the swing is 64 * 0.022 = 1.408 points each way; below a size of about 45 the
    // minimum of 1 point takes over.
    return std::sin(elapsed * 6.2) * std::max(1.0, inputs.size * 0.022);
}

std::optional<int> playbackFrameIndex(const PetSpriteInputs& inputs, double elapsed) {
    const int count = int(inputs.frames.size());
    if (count == 0) return std::nullopt;
    // A still pose holds one frame: the first, or the middle one for a cinematic pose, so 5 frames
    // give index 2 and a single frame gives index 0.
    if (inputs.reduceMotion || count == 1)
        return PetSpritePoses::cinematic(inputs.pose) ? std::min(count - 1, std::max(0, count / 2)) : 0;
    const double interval = primaryFrameInterval(inputs);
    return petSpriteLoopIndex(elapsed / interval, count);
}

std::optional<QImage> playlistFrame(const PetSpriteInputs& inputs, double elapsed) {
    const QList<PetSpriteClip> rest = usableRestClips(inputs);
    // Both lists run in step with the filtered clips, since pick.restClip is looked up in rest and
    // not in inputs.restClips.
    QList<int> restCounts;
    QList<double> restIntervals;
    for (const PetSpriteClip& clip : rest) {
        restCounts << int(clip.frames.size());
        restIntervals << clip.frameInterval;
    }
    const PetPlaylist::Pick pick =
        PetPlaylist::plan(elapsed, int(inputs.frames.size()), restCounts, primaryFrameInterval(inputs), restIntervals);
    QList<QImage> clip = inputs.frames;
    if (!pick.useAction) {
        // Leaving on an empty list keeps the upper bound of the clamp from falling to -1; the
        // check on clip below does the same for the frame index.
        if (rest.isEmpty()) return std::nullopt;
        clip = rest.at(std::clamp(pick.restClip, 0, int(rest.size()) - 1)).frames;
    }
    if (clip.isEmpty()) return std::nullopt;
    return clip.at(std::clamp(pick.index, 0, int(clip.size()) - 1));
}

std::optional<QImage> contentImage(const PetSpriteInputs& inputs, double elapsed) {
    if (playlists(inputs))
        if (std::optional<QImage> frame = playlistFrame(inputs, elapsed)) return frame;
    if (std::optional<int> index = playbackFrameIndex(inputs, elapsed)) return inputs.frames.at(*index);
    if (inputs.customImage) return inputs.customImage;
    return std::nullopt;
}

bool smoothScaling(QSizeF imageSize, double displayHeight) {
    // A 32 by 48 image is smoothed at a display height of 40 but not at 48.
    return displayHeight < std::max(imageSize.width(), imageSize.height());
}

QList<PetFallbackCell> fallbackCells(bool working) {
    using namespace KivPalette;
    // Later cells cover earlier ones, so the ink block under the smaller gold one remains as an
    // outline. At rest the eyes fill columns 6 to 9 as one closed line; when working they shrink
    // to columns 6 and 9 with a gap between.
    return {
        {ink, QRect(3, 2, 10, 7)},
        {gold, QRect(4, 3, 8, 5)},
        {petFallbackBrown, QRect(5, 4, 6, 3)},
        {cream, QRect(6, 5, working ? 1 : 2, 1)},
        {cream, QRect(working ? 9 : 8, 5, working ? 1 : 2, 1)},
        {gold, QRect(5, 9, 6, 5)},
        {cream, QRect(6, 10, 4, 2)},
        {ink, QRect(6, 11, 1, 1)},
        {ink, QRect(8, 11, 2, 1)},
        {ink, QRect(5, 14, 2, 1)},
        {ink, QRect(9, 14, 2, 1)},
    };
}

// The shorter side decides: a 70 by 50 box gives a unit of 3, a figure of 48 by 48.
int fallbackUnit(QSizeF box) { return int(std::floor(std::min(box.width(), box.height()) / 16)); }

}  // namespace PetSpriteRules
