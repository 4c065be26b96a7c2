#pragma once
// One time bound on a whole command's walk of the agents' files, on the helper's clock: every
// reader is given what remains of it (a database query its time limit cut to that), and once the
// time is spent no further transcript is opened. What the budget cut is kept, each transcript left
// unopened counted and its agent noted, so the reply names it rather than answering as if there
// were nothing.

#include <cstdint>
#include <string>

#include "frame/clock.h"
#include "sessions/discovery/unread_sources.h"

class WalkBudget {
public:
    WalkBudget(const Clock& clock, double seconds) : clock_(clock), deadline_(clock.uptime() + seconds) {}

    // Whether the transcript of `provider` about to be opened must be left unopened; such a one is
    // counted and its agent noted. Once spent the budget stays spent without asking the clock again.
    bool skips(const std::string& provider) {
        if (remainingSeconds() > 0) return false;
        ++skipped_;
        cut_.note(provider);
        return true;
    }
    // The seconds left for the next reader; 0 once the budget is spent.
    double remainingSeconds() {
        if (spent_) return 0;
        const double left = deadline_ - clock_.uptime();
        spent_ = left <= 0;
        return spent_ ? 0 : left;
    }
    std::int64_t skipped() const { return skipped_; }
    // The agents whose transcripts were left unopened.
    const UnreadSources& cut() const { return cut_; }

private:
    const Clock& clock_;
    double deadline_;
    bool spent_ = false;
    std::int64_t skipped_ = 0;
    UnreadSources cut_;
};
