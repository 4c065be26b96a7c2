// Pruning after a committed install: every generation the candidate's manifest does not keep goes,
// and staging leftovers go once they are a day old by the helper's clock.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "frame/kiv_control_helper.h"
#include "verbs/switch_recovery.h"
#include "support/manual_helper_clock.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Fills the generations and staging folders of a temporary home, runs cleanupGenerations and
// compares the names that are left. Generations are judged by the list of kept paths, staging
// entries by their age against a manual clock, so ages are exact and no test has to wait. The
// constructor creates both folders first, and the last tests remove one of them to show what the
// cleanup does without it.
class GenerationCleanup : public ::testing::Test {
protected:
    GenerationCleanup() : helper(home.environment(), clock) { helper.ensureDirectories(); }

    fs::path generation(const std::string& name) const {
        const fs::path folder = helper.paths().generations() / name;
        // A file inside means that pruning has to delete a folder with contents.
        writeFile(folder / "package.json", "{}");
        return folder;
    }

    // A staging entry last modified `ageSeconds` before the helper clock's now.
    fs::path stagingEntry(const std::string& name, double ageSeconds) const {
        const fs::path folder = helper.paths().stagingRoot() / name;
        // Has to come before the time is set, since creating a file in a folder updates the
        // folder's own modification time.
        writeFile(folder / "partial", "bytes");
        const auto modified = clock.now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                std::chrono::duration<double>(ageSeconds));
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch());
        // Splits nanoseconds into whole seconds and the rest: 1500000000 becomes 1 and 500000000.
        // The two entries are the access and modification times.
        const timespec times[2] = {{sinceEpoch.count() / 1000000000, sinceEpoch.count() % 1000000000},
                                   {sinceEpoch.count() / 1000000000, sinceEpoch.count() % 1000000000}};
        EXPECT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
        return folder;
    }

    // A set makes the comparison independent of the order in which the directory is read.
    static std::set<std::string> namesIn(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    // Members are built in this order, and the helper is constructed from the home's environment
    // and the clock, so it must stay last.
    TempHome home;
    ManualHelperClock clock;
    KivControlHelper helper;
};

TEST_F(GenerationCleanup, KeepsExactlyTheKeptFoldersAndDeletesEveryOtherEntry) {
    const fs::path candidate = generation("6.30.1-aaaaaaaaaaaa");
    const fs::path retainedFirst = generation("6.29.0-bbbbbbbbbbbb");
    const fs::path retainedSecond = generation("6.21.35-cccccccccccc");
    generation("6.28.0-dddddddddddd");
    // Entries that are no generation folders, a plain file and a hidden folder, are pruned as
    // well.
    writeFile(helper.paths().generations() / "stray-file", "x");
    writeFile(helper.paths().generations() / ".hidden" / "x", "x");
    fs::create_symlink(candidate, helper.paths().generations() / "link-to-candidate");

    cleanupGenerations(helper, {candidate.string(), retainedFirst.string(), retainedSecond.string()});

    EXPECT_EQ(namesIn(helper.paths().generations()),
              (std::set<std::string>{"6.30.1-aaaaaaaaaaaa", "6.29.0-bbbbbbbbbbbb", "6.21.35-cccccccccccc"}));
    EXPECT_TRUE(fs::exists(candidate / "package.json")) << "a deleted link must not take its target along";
}

// Callers must spell a kept path as the generations folder joined with the name; a trailing slash
// is enough to lose the generation.
TEST_F(GenerationCleanup, PathsAreComparedAsWholeText) {
    const fs::path kept = generation("6.30.1-aaaaaaaaaaaa");
    // The same folder spelled differently is not the kept path.
    cleanupGenerations(helper, {kept.string() + "/"});
    EXPECT_FALSE(fs::exists(kept));
}

TEST_F(GenerationCleanup, StagingLeftoversGoOnceADayOld) {
    stagingEntry("just-over-a-day", 86400 + 1);
    stagingEntry("just-under-a-day", 86400 - 1);
    stagingEntry("a-week", 7 * 86400);
    // A negative age puts the modification time an hour ahead of the clock, which is below the
    // limit, so the entry stays.
    stagingEntry("in-the-future", -3600);

    cleanupGenerations(helper, {});

    EXPECT_EQ(namesIn(helper.paths().stagingRoot()), (std::set<std::string>{"just-under-a-day", "in-the-future"}));
}

TEST_F(GenerationCleanup, WithoutAGenerationsFolderStagingIsLeftAlone) {
    stagingEntry("a-week", 7 * 86400);
    // The week-old entry would go in a normal run, as the test above shows; without this folder
    // the cleanup ends before it reaches staging.
    fs::remove_all(helper.paths().generations());

    cleanupGenerations(helper, {});

    EXPECT_EQ(namesIn(helper.paths().stagingRoot()), (std::set<std::string>{"a-week"}));
}

TEST_F(GenerationCleanup, WithoutAStagingFolderGenerationsAreStillPruned) {
    generation("6.28.0-dddddddddddd");
    fs::remove_all(helper.paths().stagingRoot());

    cleanupGenerations(helper, {});

    // The folder itself must survive, since is_empty throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(helper.paths().generations()));
}

}  // namespace
