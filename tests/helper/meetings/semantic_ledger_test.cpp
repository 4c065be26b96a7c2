// The ration of search by meaning read on the helper's clock: today's counts, a ledger of another
// day or of the wrong shape read as zero, and the lock that makes concurrent runs queue, waiting a
// bounded time for a holder that never lets go.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "meetings/archive/semantic_search_ledger.h"
#include "support/helper_error_text.h"
#include "support/manual_helper_clock.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

// The helper is built from the home's environment and the clock, so both must stay declared above
// it: members are initialised in the order of their declaration.
class SemanticLedgerTest : public ::testing::Test {
protected:
    TempHome home;
    ManualHelperClock clock;  // 2026-05-01T09:30:00Z
    KivControlHelper helper{home.environment(), clock};
};

TEST_F(SemanticLedgerTest, OnlyTodaysWellFormedCountsAreRead) {
    // A ledger counts if its day is the clock's day and its numbers are whole and not negative.
    // The -1000 matters most: taken as it stands, it would add a thousand runs to the day's
    // ration.
    const std::pair<std::string, std::pair<std::int64_t, std::int64_t>> cases[] = {
        {R"({"day":"2026-05-01","used":7,"failures":1})", {7, 1}},
        {R"({"day":"2026-04-30","used":25,"failures":2})", {0, 0}},
        {R"({"day":"2026-05-01","used":"7","failures":1.5})", {0, 0}},
        {R"({"day":"2026-05-01","used":-1000,"failures":-1})", {0, 0}},
        {R"({"used":25,"failures":2})", {0, 0}},
        {R"([{"day":"2026-05-01","used":25}])", {0, 0}},
        {"not json", {0, 0}},
    };
    for (const auto& [file, counts] : cases) {
        writeFile(semanticLedgerURL(helper), file);
        const SemanticLedger ledger = semanticLedger(helper);
        // The day returned is the clock's, even where the file had another day, no day or no JSON
        // at all.
        EXPECT_EQ(ledger.day, "2026-05-01") << file;
        EXPECT_EQ(std::make_pair(ledger.used, ledger.failures), counts) << file;
    }
    // The file is compared as text: compact, with the keys in alphabetical order, which is how
    // nlohmann::json writes an object.
    writeSemanticLedger(helper, {"2026-05-01", 3, 1});
    EXPECT_EQ(readFile(semanticLedgerURL(helper)), R"({"day":"2026-05-01","failures":1,"used":3})");
    EXPECT_EQ(modeOf(semanticLedgerURL(helper)), 0600u);
}

TEST_F(SemanticLedgerTest, TheLockWaitsABoundedTimeForAnotherHolder) {
    { SemanticLedgerLock first(helper); }
    // The scope above took the lock and released it, which left the lock file in place to be
    // opened here.
    const std::filesystem::path lockFile = helper.paths().support() / "semantic-search-ledger.lock";
    // flock belongs to the open file description, so a second open in the same process conflicts
    // with the helper's lock just as another process would.
    const int other = ::open(lockFile.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const double started = clock.uptime();
    EXPECT_EQ(helperErrorOf([&] { SemanticLedgerLock waiting(helper); }),
              "Another search by meaning is still running. Try again when it has finished.");
    // The bound is measured on the injected clock: the wait lasts at least the limit and ends less
    // than one second after it.
    EXPECT_GE(clock.uptime() - started, semanticLedgerLockWait);
    EXPECT_LT(clock.uptime() - started, semanticLedgerLockWait + 1);

    ::flock(other, LOCK_UN);
    // An empty error text means that the constructor did not throw once the other holder had let
    // go.
    EXPECT_EQ(helperErrorOf([&] { SemanticLedgerLock afterRelease(helper); }), "");
    ::close(other);
}

}  // namespace
