#pragma once
// The patrol pose's schedule: 2.4-second segments that play either the action clip or one of the
// rest clips, picked deterministically from the segment number, so every pet shows the same frame
// for the same elapsed time and never plays the action more than twice in a row.

#include <QList>
#include <cstdint>

namespace PetPlaylist {

constexpr double segmentSeconds = 2.4;
// One segment in this many is a raw action pick.
constexpr std::uint64_t actionInterval = 3;

struct Pick {
    bool useAction = true;
    int restClip = 0;
    int index = 0;
    friend bool operator==(const Pick&, const Pick&) = default;
};

bool isActionSegment(std::int64_t segment);
int restClip(std::int64_t segment, int count);
// restIntervals follows restCounts by position; a missing or non-positive interval is `interval`.
Pick plan(double elapsed, int actionCount, const QList<int>& restCounts, double interval,
          const QList<double>& restIntervals = {});

}  // namespace PetPlaylist
