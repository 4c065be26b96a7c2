// A tool's project folder is labelled by the project's own folder name, read back from the
// encoded name by what exists on this disk, under this user's home or another's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sessions/rows/encoded_project_path.h"
#include "sessions/rows/row_labels.h"
#include "support/openings.h"
#include "support/temp_home.h"

namespace {

TEST(ToolEncodedName, EveryCharacterButALetterOrDigitIsADash) {
    EXPECT_EQ(toolEncodedName("/home/u/.openclaw/workspace"), "-home-u--openclaw-workspace");
    EXPECT_EQ(toolEncodedName("my_app v2.1"), "my-app-v2-1");
    EXPECT_EQ(toolEncodedName("caf\xC3\xA9-app"), "caf--app");
    EXPECT_EQ(toolEncodedName("\xF0\x9F\x93\x9D notes"), "---notes");
    EXPECT_EQ(toolEncodedName("bad\xFF\xC3"), "bad--");
}

// Real encodings as Claude Code writes them, each in a home of its own (the label's folder
// listings are kept for the process, so no case sees another's folders), with the folders that
// exist on disk below that home.
TEST(ProjectFolderLabel, TheDiskDecidesWhatAnEncodedNameNames) {
    struct Case {
        const char* what;
        // The encoded path below this home ("" for none: the name is given whole in `name`).
        const char* belowHome;
        const char* name;
        std::vector<const char*> folders;
        const char* label;
    };
    const Case cases[] = {
        {"a project two folders down", "-code-my-app", "", {"code/my-app"}, "my-app"},
        {"a project whose own name holds the dash", "-code-my-app", "", {"code-my-app"}, "code-my-app"},
        {"a project gone from the disk", "-code-my-app", "", {}, "code-my-app"},
        {"a hidden folder's project", "--config-nvim", "", {".config/nvim"}, "nvim"},
        {"a dot inside a name", "-sites-blog-v2", "", {"sites/blog.v2"}, "blog.v2"},
        {"a name outside ASCII", "-caf--app", "", {"caf\xC3\xA9-app"}, "caf\xC3\xA9-app"},
        {"another user's home, its project here", "", "-home-admin--openclaw-workspace", {".openclaw/workspace"},
         "workspace"},
        {"another user's home, nothing here", "", "-home-admin--openclaw-workspace", {}, "openclaw-workspace"},
        {"a Mac home restored here", "", "-Users-mara-Projects-site", {"Projects/site"}, "site"},
        {"a user name holding a dash", "", "-home-john-doe-code-app", {"code/app"}, "app"},
        {"the root account's home", "", "-root-notes", {}, "notes"},
        {"another user's home itself", "", "-home-admin", {}, "admin"},
        {"the home itself", "", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        for (const char* folder : c.folders) std::filesystem::create_directories(home.path() / folder);
        const std::string encodedHome = toolEncodedName(home.path().string());
        const std::string name = *c.name != '\0' ? c.name : encodedHome + c.belowHome;
        const std::string expected = *c.label != '\0' ? c.label : home.path().filename().string();
        EXPECT_EQ(projectFolderLabel(home.path() / ".claude" / "projects" / name), expected) << name;
    }
}

// A folder outside every home is found from the disk's root, its dots read back too.
TEST(ProjectFolderLabel, AFolderOutsideTheHomeIsFoundFromTheRoot) {
    TempHome home;
    TempHome elsewhere;
    std::filesystem::create_directories(elsewhere.path() / "release.v2");
    const std::string name = toolEncodedName((elsewhere.path() / "release.v2").string());
    EXPECT_EQ(projectFolderLabel(home.path() / ".claude" / "projects" / name), "release.v2");
}

// A name of another user's home whose user name may end at any of its 124 dashes, each letter a
// link back to this home: reading it back lists this home no more often than one search's bounds
// allow, however many homes the name could begin with, and a second label of the same project
// folder lists nothing.
TEST(ProjectFolderLabel, ANameOfManyPossibleHomesListsWithinOneBoundAndOnce) {
    TempHome home;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::filesystem::create_directory_symlink(home.path(), home.path() / std::string(1, letter));
    }
    std::string name = "-home";
    for (int letter = 0; letter < 124; ++letter) name += std::string("-") + static_cast<char>('a' + letter % 26);
    const auto folder = home.path() / ".claude" / "projects" / name;
    Openings openings(home.path());
    projectFolderLabel(folder);
    EXPECT_LE(openings.taken(), FolderSearchBounds{}.listings);
    projectFolderLabel(folder);
    EXPECT_EQ(openings.taken(), 0u) << "the label is made once per project folder";
}

// A label whose search ran out of time before it could list a folder is the name read without the
// disk, and is made again, from the disk, by the next search that has the time.
TEST(ProjectFolderLabel, ALabelTheTimeCutIsReadWithoutTheDiskUntilThereIsTime) {
    TempHome home;
    std::filesystem::create_directories(home.path() / "code/my-app");
    const auto folder = home.path() / ".claude" / "projects" / (toolEncodedName(home.path().string()) + "-code-my-app");
    FolderSearch spent({}, [] { return false; });
    EXPECT_EQ(projectFolderLabel(folder, spent), "code-my-app");
    EXPECT_TRUE(spent.cutForTime());
    EXPECT_EQ(spent.listingsRead(), 0u);
    EXPECT_EQ(projectFolderLabel(folder), "my-app");
}

// A name that would need more of the disk than the search's bounds is read without it.
TEST(DecodedFolder, ASearchPastItsBoundsFindsNothing) {
    TempHome home;
    std::filesystem::path deep = home.path();
    std::string encoded;
    for (int level = 0; level < 40; ++level) {
        deep /= "a";
        encoded += level == 0 ? "a" : "-a";
    }
    std::filesystem::create_directories(deep);
    EXPECT_EQ(decodedFolder(home.path(), encoded), std::nullopt);
    EXPECT_EQ(decodedFolder(home.path(), "a-a-a"), home.path() / "a/a/a");
    FolderSearchBounds narrow;
    narrow.folderVisits = 2;
    EXPECT_EQ(decodedFolder(home.path() / "a", "a-a-a", narrow), std::nullopt);
}

}  // namespace
