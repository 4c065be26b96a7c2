/*
 * Checks the schedule that alternates an action clip with rest clips. Elapsed time falls into
 * segments of 2.4 seconds; the segment number alone decides between action and rest and picks the
 * rest clip, and the time left within the segment gives the frame.
 */
#include <gtest/gtest.h>

#include "models/pet/pet_playlist.h"

namespace {

struct PlaylistSegmentCase {
    std::int64_t segment;
    bool action;
    int ofTwo;
    int ofThree;
};

TEST(PetPlaylistTest, SegmentPicksMatchTheSchedule) {
    const PlaylistSegmentCase cases[] = {
        {0, true, 0, 0},  {1, false, 0, 1}, {2, true, 0, 0},  {3, false, 0, 0},
        {4, false, 1, 0}, {5, false, 1, 2}, {6, true, 0, 0},  {7, false, 1, 2},
        {8, false, 1, 0}, {13, true, 0, 0}, {14, true, 1, 0}, {15, false, 1, 1},
    };
    for (const PlaylistSegmentCase& c : cases) {
        EXPECT_EQ(PetPlaylist::isActionSegment(c.segment), c.action) << c.segment;
        EXPECT_EQ(PetPlaylist::restClip(c.segment, 2), c.ofTwo) << c.segment;
        EXPECT_EQ(PetPlaylist::restClip(c.segment, 3), c.ofThree) << c.segment;
    }
}

// The count starts below zero, so the rule is checked for negative segments as well.
TEST(PetPlaylistTest, NeverMoreThanTwoActionSegmentsInARow) {
    int run = 0;
    for (std::int64_t segment = -50; segment < 5000; ++segment) {
        run = PetPlaylist::isActionSegment(segment) ? run + 1 : 0;
        ASSERT_LE(run, 2) << segment;
    }
}

TEST(PetPlaylistTest, PlansFramesWithinSegments) {
    using Pick = PetPlaylist::Pick;
    const QList<int> rests{6, 8};
    const QList<double> restIntervals{0.28, 0.18};
    // 5.0 s is 0.2 s into segment 2, an action segment, which gives frame 2 at 0.1 s a frame. 7.3
    // s is 0.1 s into rest segment 3, still frame 0 at 0.28.
    EXPECT_EQ(PetPlaylist::plan(5.0, 8, rests, 0.1, restIntervals), (Pick{true, 0, 2}));
    EXPECT_EQ(PetPlaylist::plan(7.3, 8, rests, 0.1, restIntervals), (Pick{false, 0, 0}));
    EXPECT_EQ(PetPlaylist::plan(-3, 8, rests, 0.1, restIntervals), PetPlaylist::plan(0, 8, rests, 0.1, restIntervals));
}

TEST(PetPlaylistTest, DegenerateClipsPlayTheActionFromItsFirstFrame) {
    using Pick = PetPlaylist::Pick;
    EXPECT_EQ(PetPlaylist::plan(7.3, 0, {6}, 0.1), (Pick{true, 0, 0}));
    EXPECT_EQ(PetPlaylist::plan(7.3, 8, {6}, 0), (Pick{true, 0, 0}));
    // These times fall in segments 1, 3 and 4, all rest segments, so the action plays only because
    // no rest clip has frames.
    for (double elapsed : {2.5, 7.3, 10.0}) {
        EXPECT_TRUE(PetPlaylist::plan(elapsed, 8, {}, 0.1).useAction);
        EXPECT_TRUE(PetPlaylist::plan(elapsed, 8, {0, 0}, 0.1).useAction);
    }
}

TEST(PetPlaylistTest, RestIntervalsFollowTheUnfilteredPositions) {
    // Segment 3 is a rest segment; [0, 6] leaves one 6-frame clip whose interval is 0.2, not 0.5.
    const PetPlaylist::Pick pick = PetPlaylist::plan(3 * 2.4 + 0.5, 8, {0, 6}, 0.1, {0.5, 0.2});
    EXPECT_FALSE(pick.useAction);
    EXPECT_EQ(pick.restClip, 0);
    EXPECT_EQ(pick.index, 2);
}

// With three clips these segments pick 1, 2 and 2, so the zeros here come from the clip count.
TEST(PetPlaylistTest, RestClipOfOneOrNoClipIsZero) {
    for (std::int64_t segment : {1, 5, 7}) {
        EXPECT_EQ(PetPlaylist::restClip(segment, 1), 0);
        EXPECT_EQ(PetPlaylist::restClip(segment, 0), 0);
    }
}

}  // namespace
