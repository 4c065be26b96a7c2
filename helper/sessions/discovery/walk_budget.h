#pragma once
// One time bound on a whole command's walk of the agents' files, on the helper's clock: every
// reader is given what remains of it (a database query its time limit cut to that), and once the
// time is spent no further transcript is opened. What the budget cut is kept apart from what could
// not be read: each transcript left unopened counted once (a listing's pass and the search's pass
// may both meet it) and its agent noted, so the reply names the cut as a cut for time rather than
// answering as if there were nothing, or as if the files had failed.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "frame/clock.h"
#include "sessions/discovery/unread_sources.h"

class WalkBudget {
public:
    WalkBudget(const Clock& clock, double seconds) : clock_(clock), deadline_(clock.uptime() + seconds) {}

    // A part of this budget for an optional lookup, so that it cannot spend what the walk itself
    // needs: it ends `seconds` from now, or with this budget when that comes first. What it cuts
    // is handed back with `addCut`.
    WalkBudget part(double seconds) const {
        WalkBudget part(clock_, seconds);
        part.deadline_ = std::min(part.deadline_, deadline_);
        part.spent_ = spent_;
        return part;
    }

    // Whether the transcript `file` of `provider` about to be opened must be left unopened; such a
    // one is counted (once, however often it is met) and its agent noted. Once spent the budget
    // stays spent without asking the clock again.
    bool skips(const std::string& provider, const std::filesystem::path& file) {
        if (remainingSeconds() > 0) return false;
        skippedFiles_.insert(file.native());
        cut_.note(provider);
        return true;
    }
    // Notes `provider` as cut for time where what was left out is no transcript (a lookup of its
    // marks or names that the budget ended).
    void noteCut(const std::string& provider) { cut_.note(provider); }
    // Whether the budget ran out: a reader whose query failed then names its agent as cut for time.
    bool spent() { return remainingSeconds() <= 0; }
    // The seconds left for the next reader; 0 once the budget is spent.
    double remainingSeconds() {
        if (spent_) return 0;
        const double left = deadline_ - clock_.uptime();
        spent_ = left <= 0;
        return spent_ ? 0 : left;
    }
    // The transcripts left unopened.
    std::int64_t skipped() const { return static_cast<std::int64_t>(skippedFiles_.size()); }
    // The agents whose files the budget cut.
    const UnreadSources& cut() const { return cut_; }
    // Takes in what a part of this budget cut.
    void addCut(const WalkBudget& part) {
        skippedFiles_.insert(part.skippedFiles_.begin(), part.skippedFiles_.end());
        cut_.add(part.cut_);
    }

private:
    const Clock& clock_;
    double deadline_;
    bool spent_ = false;
    // The path texts: every pass spells a transcript's path the same way, from the same agent folder.
    std::set<std::string> skippedFiles_;
    UnreadSources cut_;
};
