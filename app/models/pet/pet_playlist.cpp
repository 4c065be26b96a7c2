/*
 * Turns elapsed time into a clip and a frame, with nothing remembered between calls. plan drops
 * empty rest clips, finds the current segment, lets isActionSegment choose between action and
 * rest, lets restClip choose among the rests, and takes the frame from the time spent within the
 * segment.
 */
#include "models/pet/pet_playlist.h"

#include <algorithm>
#include <cmath>

namespace PetPlaylist {
namespace {

// SplitMix64's output for the segment; unsigned arithmetic wraps, as the picks need.
bool rawPick(std::int64_t segment) {
    std::uint64_t z = static_cast<std::uint64_t>(segment) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return z % actionInterval == 0;
}

struct PlaylistClip {
    int count;
    double interval;
};

}  // namespace

bool isActionSegment(std::int64_t segment) {
    // Looks at the raw picks of the two segments before, so no history is needed. If segments 5, 6
    // and 7 are all raw picks and 4 is not, 5 and 6 play the action and 7 rests.
    return rawPick(segment) && !(rawPick(segment - 1) && rawPick(segment - 2));
}

int restClip(std::int64_t segment, int count) {
    // Also keeps the modulo below from dividing by zero.
    if (count < 2) return 0;
    std::uint64_t z = static_cast<std::uint64_t>(segment) * 0xD6E8FEB86659FD93ULL;
    z ^= z >> 32;
    z *= 0xFF51AFD7ED558CCDULL;
    z ^= z >> 29;
    return int(z % static_cast<std::uint64_t>(count));
}

Pick plan(double elapsed, int actionCount, const QList<int>& restCounts, double interval,
          const QList<double>& restIntervals) {
    QList<PlaylistClip> rests;
    for (qsizetype position = 0; position < restCounts.size(); ++position) {
        // Skipped clips shift the numbering: for counts {0, 4, 6}, restClip 1 means the clip of 6
        // frames. Intervals are still looked up by the original position.
        if (restCounts[position] <= 0) continue;
        double restInterval = position < restIntervals.size() ? restIntervals[position] : interval;
        // Written as a negation so that NaN takes the fallback too.
        if (!(restInterval > 0)) restInterval = interval;
        rests.append({restCounts[position], restInterval});
    }
    if (actionCount < 1 || !(interval > 0)) return {};

    const double e = std::isnan(elapsed) ? 0.0 : std::max(0.0, elapsed);
    const auto segment = static_cast<std::int64_t>(std::floor(e / segmentSeconds));
    Pick pick;
    pick.useAction = rests.isEmpty() || isActionSegment(segment);
    const double within = e - double(segment) * segmentSeconds;
    pick.restClip = pick.useAction ? 0 : restClip(segment, int(rests.size()));
    const PlaylistClip clip = pick.useAction ? PlaylistClip{actionCount, interval} : rests[pick.restClip];
    // Each segment starts its clip at frame 0 and loops it. At 6.0 seconds the segment is 2 and
    // 1.2 seconds have passed in it; at 0.25 seconds a frame that is step 4, which in a 3-frame
    // clip shows frame 1.
    pick.index = clip.count < 1 ? 0 : int(static_cast<std::int64_t>(within / clip.interval) % clip.count);
    return pick;
}

}  // namespace PetPlaylist
