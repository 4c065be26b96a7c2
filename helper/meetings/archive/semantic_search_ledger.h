#pragma once
// The ration of search by meaning: "semantic-search-ledger.json" in the support folder counts,
// per UTC day, the runs whose tool answer could be read and the failed runs since the last such
// one. A lock file beside it lets only one run at a time go from reading the ledger to its last
// write, so runs started together queue and every one of them is counted.

#include <cstdint>
#include <filesystem>
#include <string>

class KivControlHelper;

inline constexpr std::int64_t semanticDailyCap = 25;
// Failed runs in a row after which the search pauses for the rest of the UTC day.
inline constexpr std::int64_t semanticBreakerThreshold = 2;

struct SemanticLedger {
    // "YYYY-MM-DD", the UTC date the counts belong to.
    std::string day;
    std::int64_t used = 0;
    std::int64_t failures = 0;
};

std::filesystem::path semanticLedgerURL(const KivControlHelper& helper);

// Today's counts: zero for a missing, unreadable or malformed ledger or one of another day; a
// count that is no integer, or is negative, reads as 0.
SemanticLedger semanticLedger(const KivControlHelper& helper);

// Replaces the ledger (0600, atomically). A failed write changes nothing the run could act on,
// so it is ignored.
void writeSemanticLedger(const KivControlHelper& helper, const SemanticLedger& ledger);

// One holder keeps the lock for one tool run (90 seconds at most) and a small write.
inline constexpr double semanticLedgerLockWait = 120;

// Holds "semantic-search-ledger.lock" (0600, in the private support folder, never through a link)
// from construction to destruction. The kernel's flock holds it, so a run that dies releases it.
class SemanticLedgerLock {
public:
    // Waits at most `semanticLedgerLockWait` seconds on the helper's clock for another run to
    // finish. Throws "Could not open the search by meaning lock." or, when the wait runs out,
    // "Another search by meaning is still running. Try again when it has finished."
    explicit SemanticLedgerLock(const KivControlHelper& helper);
    ~SemanticLedgerLock();
    SemanticLedgerLock(const SemanticLedgerLock&) = delete;
    SemanticLedgerLock& operator=(const SemanticLedgerLock&) = delete;

private:
    int descriptor_ = -1;
};
