#pragma once
// A time bound on the transcripts one search opens, on the helper's clock: once the time is spent
// no further transcript is opened, and each one left unopened is counted, so the reply can say
// how much it skipped.

#include <cstdint>

#include "frame/clock.h"

class TranscriptVisitBudget {
public:
    TranscriptVisitBudget(const Clock& clock, double seconds) : clock_(clock), deadline_(clock.uptime() + seconds) {}

    // Whether the transcript about to be opened must be left unopened; such a one is counted. Once
    // spent the budget stays spent without asking the clock again.
    bool skips() {
        if (!spent_ && clock_.uptime() < deadline_) return false;
        spent_ = true;
        ++skipped_;
        return true;
    }
    std::int64_t skipped() const { return skipped_; }

private:
    const Clock& clock_;
    double deadline_;
    bool spent_ = false;
    std::int64_t skipped_ = 0;
};
