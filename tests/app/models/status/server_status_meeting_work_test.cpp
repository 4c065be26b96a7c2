// The meeting-work values derived from a status: the displayed sync line, the progressive
// high-quality transcription line and whether a restart would interrupt meeting work.
#include <gtest/gtest.h>

#include "models/status/server_status.h"
#include "support-app/printers.h"

namespace {

// The last two members answer different questions. The expected value is the line shown, with its
// own blocking flag, while blocksRestart covers meeting work as a whole and can be true when the
// shown line does not block.
struct DisplayedCase {
    const char* name;
    bool syncActive;
    const char* label;
    bool syncBlocks;
    qint64 finalizationsPending;
    std::optional<qint64> transcriptionSessions;
    DisplayedMeetingSync expected;
    bool blocksRestart;
};

void PrintTo(const DisplayedCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayedMeetingSyncCases : public testing::TestWithParam<DisplayedCase> {};

TEST_P(DisplayedMeetingSyncCases, followsSyncThenFinalisationThenRecording) {
    // The five inputs are set directly on a status, without the decoder, so the fallbacks for
    // missing keys play no part in these cases.
    const DisplayedCase& c = GetParam();
    ServerStatus status;
    status.meetingSyncActive = c.syncActive;
    status.meetingSyncLabel = QString::fromUtf8(c.label);
    status.meetingSyncBlocksRestart = c.syncBlocks;
    status.meetingFinalizationPending = c.finalizationsPending;
    status.activeTranscriptionSessions = c.transcriptionSessions;
    EXPECT_EQ(status.displayedMeetingSync(), c.expected);
    EXPECT_EQ(status.meetingWorkBlockingRestart(), c.blocksRestart);
}

// An active sync, or a trimmed label other than empty or exactly "Idle", is shown first with its
// own blocking flag; that is why " Importing " wins over 3 pending finalisations and 2 recordings.
// After that comes a pending count above zero, then a session count above zero, then plain Idle. A
// restart is blocked by an active sync, by the server's own flag or by either count above zero, so
// an active sync blocks even where its shown flag is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayedMeetingSyncCases,
    testing::Values(
        DisplayedCase{"activeWithEmptyLabel", true, "  ", false, 0, {}, {true, "Syncing\u2026", false}, true},
        DisplayedCase{"activeWithIdleLabel", true, "Idle", true, 0, {}, {true, "Idle", true}, true},
        DisplayedCase{"inactiveWithOtherText", false, " Importing ", true, 3, 2, {false, "Importing", true}, true},
        DisplayedCase{"idleWithFinalisationPending", false, "Idle", false, 2, 1,
                      {true, "Saving to meeting library", true}, true},
        DisplayedCase{"idleWhileRecording", false, "", false, 0, 1, {false, "Recording in progress", true}, true},
        DisplayedCase{"trimmedIdleTextIsKept", false, "  Idle since 9:00 \n", false, 0, {},
                      {false, "Idle since 9:00", false}, false},
        DisplayedCase{"emptyLabelReadsIdle", false, "", false, 0, 0, {false, "Idle", false}, false},
        DisplayedCase{"negativeCountsBlockNothing", false, "Idle", false, -1, -4, {false, "Idle", false}, false},
        DisplayedCase{"idleButServerSaysDoNotRestart", false, "Idle", true, 0, {}, {false, "Idle", false}, true},
        DisplayedCase{"idleCaseSensitive", false, "idle", false, 0, {}, {false, "idle", false}, false}));

TEST(ServerStatusMeetingWork, theDefaultStatusShowsIdleAndBlocksNothing) {
    const ServerStatus status;
    EXPECT_EQ(status.displayedMeetingSync(), (DisplayedMeetingSync{false, "Idle", false}));
    // There is no line at all, rather than "Off", because the default status does not say whether
    // the feature is enabled.
    EXPECT_FALSE(status.progressiveHqValue());
    EXPECT_FALSE(status.meetingWorkBlockingRestart());
}

// The optional members keep "not reported" apart from false, zero or empty text. An empty expected
// value means that no line is shown.
struct ProgressiveCase {
    const char* name;
    std::optional<bool> enabled;
    std::optional<bool> requested;
    std::optional<QString> tier;
    std::optional<qint64> threads;
    bool active;
    qint64 sealedDone;
    qint64 sealedTotal;
    std::optional<qint64> transcriptionSessions;
    std::optional<QString> expected;
};

void PrintTo(const ProgressiveCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgressiveHqCases : public testing::TestWithParam<ProgressiveCase> {};

TEST_P(ProgressiveHqCases, describesTheProgressiveTranscription) {
    const ProgressiveCase& c = GetParam();
    // A fresh status for each case keeps values from leaking from one case into the next.
    ServerStatus status;
    status.progressiveHqEnabled = c.enabled;
    status.progressiveHqRequested = c.requested;
    status.progressiveHqTier = c.tier;
    status.progressiveHqThreads = c.threads;
    status.progressiveHqActive = c.active;
    status.progressiveHqSealedDone = c.sealedDone;
    status.progressiveHqSealedTotal = c.sealedTotal;
    status.activeTranscriptionSessions = c.transcriptionSessions;
    EXPECT_EQ(status.progressiveHqValue(), c.expected);
}

// Without an enabled value there is no line, whatever else is set. When it is false, the request
// decides between "Unavailable" and "Off", and the tier is left out. When it is true, the sealed
// count replaces "Ready" if the work is active, the total is above zero or a recording runs; a
// session count of 0 is not enough. The tier reads Max for exactly "max" and Balanced for anything
// else, a missing one included. A reported thread count is added as it stands, so -2 gives "-2t".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressiveHqCases,
    testing::Values(
        ProgressiveCase{"notReported", {}, true, "max", 6, true, 1, 2, 1, {}},
        ProgressiveCase{"offWhenNotRequested", false, {}, "max", {}, false, 0, 0, {}, "Off"},
        ProgressiveCase{"unavailableWhenRequested", false, true, {}, {}, false, 0, 0, {}, "Unavailable"},
        ProgressiveCase{"readyMax", true, {}, "max", {}, false, 0, 0, {}, "Ready \u00B7 Max"},
        ProgressiveCase{"tierInCapitalsIsBalanced", true, {}, "MAX", {}, false, 0, 0, {}, "Ready \u00B7 Balanced"},
        ProgressiveCase{"readyWithThreads", true, {}, {}, 4, false, 0, 0, 0, "Ready \u00B7 Balanced \u00B7 4t"},
        ProgressiveCase{"sealedWhileActive", true, {}, "max", 6, true, 3, 10, {},
                        "3/10 sealed \u00B7 Max \u00B7 6t"},
        ProgressiveCase{"sealedWhenTotalAboveZero", true, {}, {}, {}, false, 0, 2, {}, "0/2 sealed \u00B7 Balanced"},
        ProgressiveCase{"sealedWhileRecording", true, {}, {}, -2, false, -1, 0, 1,
                        "-1/0 sealed \u00B7 Balanced \u00B7 -2t"}));

}  // namespace
