#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "sessions/discovery/agent_files.h"
#include "support/temp_home.h"

namespace {

void createEmptyFile(const std::filesystem::path& path) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0) << path;
    close(descriptor);
}

// A folder holding more names than a listing reads, most of them no session's, is read no further
// than its listing bound: the dated listing keeps the sessions among the names the folder listing
// gives, where it used to read the whole folder to find as many sessions as the bound. Each listing
// that stopped at the bound says so, as a folder that could not be listed whole; one that holds
// exactly as many names as the bound was read whole.
TEST(AgentFolderListings, ADatedListingStopsWhereTheFolderListingDoes) {
    const TempHome home;
    const std::filesystem::path folder = home.path() / "crowded";
    std::filesystem::create_directory(folder);
    constexpr std::size_t sessions = 2000;
    for (std::size_t index = 0; index < kMaximumFolderEntries; ++index) {
        ASSERT_NO_FATAL_FAILURE(createEmptyFile(folder / ("note-" + std::to_string(index))));
    }
    for (std::size_t index = 0; index < sessions; ++index) {
        ASSERT_NO_FATAL_FAILURE(createEmptyFile(folder / ("session-" + std::to_string(index) + ".jsonl")));
    }
    const auto isSession = [](std::string_view name) { return name.ends_with(".jsonl"); };

    UnreadSources unread;
    const std::vector<FolderEntry> listed = folderEntries(folder, false, {&unread, "claude"});
    ASSERT_EQ(listed.size(), kMaximumFolderEntries);
    EXPECT_EQ(unread.providers(), std::vector<std::string>{"claude"});
    std::vector<std::string> listedSessions;
    for (const FolderEntry& entry : listed) {
        if (isSession(entry.name)) listedSessions.push_back(entry.name);
    }
    // The folder's own order puts some sessions past the bound (all 2,000 of 102,000 names falling
    // within the first 100,000 is a chance of about e^-40).
    ASSERT_LT(listedSessions.size(), sessions);

    UnreadSources datedUnread;
    std::vector<std::string> dated;
    for (const DatedFolderEntry& entry : datedFolderEntries(folder, isSession, {&datedUnread, "cursor"})) {
        dated.push_back(entry.name);
    }
    EXPECT_EQ(dated, listedSessions);
    EXPECT_EQ(datedUnread.providers(), std::vector<std::string>{"cursor"});

    for (std::size_t index = 0; index < sessions; ++index) {
        std::filesystem::remove(folder / ("session-" + std::to_string(index) + ".jsonl"));
    }
    UnreadSources whole;
    EXPECT_EQ(folderEntries(folder, false, {&whole, "claude"}).size(), kMaximumFolderEntries);
    datedFolderEntries(folder, isSession, {&whole, "claude"});
    EXPECT_TRUE(whole.empty());
}

}  // namespace
