// Two folders trade places, in one step or through the renames used where the file system cannot.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/folder_exchange.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(FolderExchange, BothWaysLeaveEachFolderAtTheOthersPathAndNothingAside) {
    // Both functions take the same arguments and must meet the same expectations, so one loop
    // covers them, with a fresh home for each.
    for (auto exchange : {exchangeFolders, exchangeFoldersByRenames}) {
        TempHome home;
        const fs::path first = home.path() / "new", second = home.path() / "live";
        writeFile(first / "marker", "new");
        writeFile(second / "marker", "old");

        exchange(first, second);

        EXPECT_EQ(readFile(second / "marker"), "new");
        EXPECT_EQ(readFile(first / "marker"), "old");
        // The name aside is the second path with a suffix; a folder left there would mean the
        // exchange stopped halfway.
        EXPECT_FALSE(fs::exists(home.path() / "live.kiv-exchange"));
    }
}

TEST(FolderExchange, AMissingFolderIsAnErrorThatLeavesTheOtherInPlace) {
    for (auto exchange : {exchangeFolders, exchangeFoldersByRenames}) {
        TempHome home;
        const fs::path missing = home.path() / "missing", live = home.path() / "live";
        writeFile(live / "marker", "old");

        // The missing folder is the first argument, so the live one is at risk: had it been moved
        // aside before the failure, it must be back at its path by now.
        EXPECT_THROW(exchange(missing, live), fs::filesystem_error);

        EXPECT_EQ(readFile(live / "marker"), "old");
        EXPECT_FALSE(fs::exists(home.path() / "live.kiv-exchange"));
    }
}

}  // namespace
