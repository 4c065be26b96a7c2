// The meetings library inspection: the two layouts, what counts as a month folder, a domain and a
// meeting file, and the guidance an unusable folder earns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server_folders/meetings_library.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Builds small folder trees in a temporary home and checks how the inspection classifies them. A
// folder with month folders directly inside is "direct", and one whose named subfolders each hold
// a meetings folder is "multi_domain". The result carries the layout, the path, the number of
// meetings and, for a folder that cannot be used, a warning. The name rules are tested first
// without touching the disk, then the trees add links, hidden entries and mixed layouts. Paths
// given to the helpers are relative to the temporary home.
class MeetingsLibraryTest : public ::testing::Test {
protected:
    TempHome home;

    fs::path folder(const std::string& relative) {
        fs::create_directories(home.path() / relative);
        return home.path() / relative;
    }
    // Creates the missing parent folders first, since opening a file stream does not create
    // directories and the write would fail silently.
    void file(const std::string& relative) {
        fs::create_directories((home.path() / relative).parent_path());
        std::ofstream(home.path() / relative) << "# notes\n";
    }
    MeetingsDirectoryInspection inspect(const std::string& relative) {
        return inspectMeetingsDirectory((home.path() / relative).string());
    }
};

// Repeats a whole string, which the count constructor of std::string cannot do. That matters for
// characters such as é that take two bytes in UTF-8.
std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int index = 0; index < count; ++index) result += text;
    return result;
}

TEST(MeetingsLibraryNames, MonthFoldersAndSafeDomainNames) {
    // The rule looks at shape, not at the calendar: "0000-13" passes. One trailing newline is
    // tolerated, and the last row shows that digits from another script count as digits too.
    const std::pair<std::string, bool> months[] = {
        {"2026-08", true}, {"0000-13", true}, {"2026-8", false}, {"2026-088", false}, {"2026_08", false},
        {"2026-08\n", true}, {"x2026-08", false}, {"\u0662\u0660\u0662\u0666-\u0660\u0668", true},
    };
    for (const auto& [name, expected] : months) EXPECT_EQ(isMonthFolderName(name), expected) << name;

    // Sixty-four é pass at 128 bytes, so the limit of 64 is not a byte limit. The last row looks
    // like a single character but carries 200 combining accents, 1 + 200 * 2 = 401 bytes, and is
    // still refused, so counting visible characters alone would not be enough.
    const std::pair<std::string, bool> domains[] = {
        {"Work", true},      {"Two words", true},        {"", false},       {".", false},   {"..", false},
        {".hidden", false},  {"a/b", false},             {"a\\b", false},   {" lead", false}, {"trail ", false},
        {"tab\there", false}, {"del\x7f", false},        {std::string(64, 'a'), true},    {std::string(65, 'a'), false},
        {repeated("\u00e9", 64), true},  // 128 bytes, 64 characters
        {repeated("\u00e9", 65), false},
        {"e" + repeated("\u0301", 200), false},  // one character in 401 bytes
    };
    for (const auto& [name, expected] : domains) EXPECT_EQ(isSafeDomainName(name), expected) << name;
}

TEST_F(MeetingsLibraryTest, ADirectLibraryCountsItsMarkdownMeetings) {
    file("lib/2026-08/standup.md");
    file("lib/2026-08/.hidden.md");
    file("lib/2026-08/SHOUT.MD");
    file("lib/2026-08/notes.mdx");
    // A directory whose name ends in .md must not be counted, so the extension alone does not make
    // a meeting file.
    folder("lib/2026-08/folder.md");
    fs::create_symlink(home.path() / "lib/2026-08/standup.md", home.path() / "lib/2026-08/link.md");
    // The linked month repeats the same folder. Following it would count its three meetings twice
    // and give 6 where 3 is expected.
    fs::create_directory_symlink(home.path() / "lib/2026-08", home.path() / "lib/2026-09");
    const auto inspection = inspect("lib");
    EXPECT_EQ(inspection.layout, "direct");
    EXPECT_EQ(inspection.meetingCount, 3) << "standup, .hidden and SHOUT; not links, folders or .mdx";
    EXPECT_FALSE(inspection.warning);
    EXPECT_TRUE(inspection.valid());
}

TEST_F(MeetingsLibraryTest, AMultiDomainLibraryListsOnlyRealDomains) {
    file("lib/Work/meetings/2026-08/a.md");
    file("lib/Side Project/meetings/2026-07/b.md");
    // A meetings folder with no months inside is enough to make a domain, so Empty is listed
    // although it adds nothing to the count.
    folder("lib/Empty/meetings");
    folder("lib/.hidden/meetings");
    folder("lib/plain");
    // The link is called meetings-link, so plain has no entry named meetings at all. Linked,
    // created next, has the right name but as a link, and is left out for that reason.
    fs::create_directory_symlink(home.path() / "lib/Work/meetings", home.path() / "lib/plain/meetings-link");
    folder("lib/Linked");
    fs::create_directory_symlink(home.path() / "lib/Work/meetings", home.path() / "lib/Linked/meetings");
    EXPECT_EQ(discoverMeetingDomains(home.path() / "lib"), (std::vector<std::string>{"Empty", "Side Project", "Work"}));
    const auto inspection = inspect("lib");
    EXPECT_EQ(inspection.layout, "multi_domain");
    // One file in Work and one in Side Project make 2. Following the link in Linked would count
    // a.md again and give 3.
    EXPECT_EQ(inspection.meetingCount, 2);
}

TEST_F(MeetingsLibraryTest, UnusableFoldersSayWhatToChooseInstead) {
    // A month folder next to a named folder with meetings fits both layouts, and the inspection
    // asks the user to choose instead of picking one.
    file("mixed/2026-08/a.md");
    folder("mixed/Work/meetings");
    EXPECT_EQ(inspect("mixed").warning,
              "This folder mixes month folders with several named meeting folders. Choose the folder that directly "
              "contains your YYYY-MM folders, or choose the parent whose named folders each contain meetings/YYYY-MM.");

    folder("empty");
    EXPECT_EQ(inspect("empty").warning,
              "\"empty\" has no recognizable meetings yet. Choose the folder that directly contains YYYY-MM folders. "
              "If you use several custom-named folders, choose their parent and keep meetings/YYYY-MM inside each "
              "one. You can also Skip for Now.");

    // The warning names at most six folders. With seven, a to f are listed and the rest becomes
    // "and 1 more".
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) folder(std::string("seven/") + name);
    EXPECT_EQ(inspect("seven").warning,
              "Kiv found these folders in \"seven\": a, b, c, d, e, f, and 1 more, but none contains meetings/YYYY-MM. "
              "For the easiest setup, choose the folder that directly contains your YYYY-MM folders. For several "
              "folders, their names are up to you; each only needs meetings/YYYY-MM inside.");

    // The link points to an existing folder but is itself the chosen path, so it is refused with
    // the same sentence as a missing folder.
    fs::create_directory_symlink(home.path() / "seven", home.path() / "link");
    EXPECT_EQ(inspect("link").warning, "That folder does not exist, is unavailable, or is a symbolic link.");
    EXPECT_EQ(inspect("missing").warning, "That folder does not exist, is unavailable, or is a symbolic link.");
    EXPECT_EQ(inspect("missing").path, (home.path() / "missing").string());
    EXPECT_EQ(inspect("missing").layout, "invalid");
    EXPECT_EQ(inspect("missing").meetingCount, 0);
}

TEST_F(MeetingsLibraryTest, ALibraryBehindALinkedParentIsAcceptedUnderItsResolvedPath) {
    // Here the link is a parent of the chosen folder, not the folder itself, so it is accepted.
    // The reported path names real instead of alias and loses the trailing slash.
    file("real/lib/2026-08/a.md");
    fs::create_directory_symlink(home.path() / "real", home.path() / "alias");
    const auto inspection = inspectMeetingsDirectory((home.path() / "alias/lib/").string());
    EXPECT_EQ(inspection.layout, "direct");
    EXPECT_EQ(inspection.path, (home.path() / "real/lib").string());
}

TEST_F(MeetingsLibraryTest, AtMost120MonthFoldersAreCounted) {
    for (int month = 0; month < 125; ++month) {
        // Eight bytes fit exactly: seven characters such as "2000-01" and the terminating zero.
        char name[8];
        // Twelve months fill each year: index 0 gives 2000-01, index 12 gives 2001-01 and index
        // 124 gives 2010-05. All 125 names are distinct, with one meeting in each, so a total of
        // 120 shows the cap on folders.
        std::snprintf(name, sizeof name, "%04d-%02d", 2000 + month / 12, month % 12 + 1);
        file(std::string("lib/") + name + "/m.md");
    }
    EXPECT_EQ(inspect("lib").meetingCount, 120);
}

}  // namespace
