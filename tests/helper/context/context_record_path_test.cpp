// The file behind a file-backed record, found on a generated tree by rebuilding ids: the folders of
// each kind in order, the extensions, the character rule, and links that never lead out.

#include <gtest/gtest.h>

#include <filesystem>

#include "context/context_record_path.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh tree, because the fixture is built and SetUp runs once per test. The
// outside folder sits beside the root, not below it, so a link from the tree into it really leaves
// the root.
class ContextRecordTree : public ::testing::Test {
protected:
    TempHome home;
    // Members are initialised in declaration order, so home has to stay declared above the two
    // paths that are built from it.
    fs::path root = home.path() / "r";
    fs::path outside = home.path() / "outside";

    void SetUp() override {
        // The names cover both spellings of each kind's folder, an upper-case extension, an
        // extension that is not accepted, and a name with characters that the id has to replace.
        for (const char* file : {"memory/2024/Note one.md", "memories/x.txt", "threads/t.MD", "memory/a.pdf",
                                 "memory/Café ☕.markdown", "thread/late.md"}) {
            fs::create_directories((root / file).parent_path());
            writeFile(root / file, "note");
        }
        fs::create_directories(outside / "deep");
        writeFile(outside / "secret.md", "outside");
        writeFile(outside / "deep" / "inner.md", "outside");
    }

    // A default argument cannot name a non-static member, so an empty path stands for the
    // fixture's root.
    std::optional<std::string> find(const std::string& id, const std::string& kind,
                                    const fs::path& from = fs::path()) const {
        return contextRecordPathUnder(from.empty() ? root : from, id, kind);
    }
};

}  // namespace

TEST(ContextRecordIDs, EveryCharacterOutsideLettersNumbersAndDotUnderscoreHyphenBecomesOneUnderscore) {
    EXPECT_EQ(contextRecordID("memory/2024/Note one.md"), "file_memory_2024_Note_one.md");
    // The space and the cup each turn into one underscore, which gives the two in a row, while "é"
    // counts as a letter and stays.
    EXPECT_EQ(contextRecordID("memory/Café ☕.markdown"), "file_memory_Café__.markdown");
    // "e" with a combining accent is one letter, kept whole.
    EXPECT_EQ(contextRecordID("memory/e\xCC\x81-x_y.md"), "file_memory_e\xCC\x81-x_y.md");
}

TEST_F(ContextRecordTree, FindsFilesThroughEachFolderOfTheKind) {
    // The id must match in letter case and carry the "file_" prefix. The kind limits which folders
    // are searched, so a memory file is not found as a thread, while an empty kind still finds it.
    const std::tuple<std::string, std::string, std::optional<fs::path>> cases[] = {
        {"file_memory_2024_Note_one.md", "memory", root / "memory/2024/Note one.md"},
        {"file_memory_2024_note_one.md", "memory", std::nullopt},
        {"file_memories_x.txt", "memory", root / "memories/x.txt"},
        {"file_threads_t.MD", "thread", root / "threads/t.MD"},
        {"file_thread_late.md", "thread", root / "thread/late.md"},
        {"file_memory_a.pdf", "memory", std::nullopt},
        {"file_memory_Café__.markdown", "memory", root / "memory/Café ☕.markdown"},
        {"file_memory_2024_Note_one.md", "", root / "memory/2024/Note one.md"},
        {"file_memory_2024_Note_one.md", "thread", std::nullopt},
        {"memory_2024_Note_one.md", "memory", std::nullopt},
    };
    for (const auto& [id, kind, path] : cases) {
        const auto found = find(id, kind);
        EXPECT_EQ(found, path ? std::optional<std::string>(path->string()) : std::nullopt) << id << " " << kind;
    }
}

TEST_F(ContextRecordTree, ARootWithATrailingSlashOrDotPartsGivesTheSameIDs) {
    // The expected path has neither a doubled slash nor a "memory/.." part, so the root must be
    // normalised before the result is built and not just for the comparison.
    const std::string expected = (root / "memories/x.txt").string();
    EXPECT_EQ(find("file_memories_x.txt", "memory", root.string() + "/"), expected);
    EXPECT_EQ(find("file_memories_x.txt", "memory", root / "memory" / ".."), expected);
    // A root that does not exist gives no result instead of an exception.
    EXPECT_EQ(find("file_memories_x.txt", "memory", home.path() / "nowhere"), std::nullopt);
}

TEST_F(ContextRecordTree, LinksBelowTheRecordFolderAreNeverFollowedNorReturned) {
    // The ids looked up below are exactly what these two paths would produce, so a missing result
    // can only come from refusing the link. A linked file and a linked folder are tried
    // separately, since one would be returned and the other walked into.
    fs::create_symlink(outside / "secret.md", root / "memory" / "secret.md");
    fs::create_directory_symlink(outside / "deep", root / "memory" / "deep");
    EXPECT_EQ(find("file_memory_secret.md", "memory"), std::nullopt);
    EXPECT_EQ(find("file_memory_deep_inner.md", "memory"), std::nullopt);
    // The id is compared, never joined: climbing ids find nothing.
    EXPECT_EQ(find("file_.._outside_secret.md", "memory"), std::nullopt);
}

TEST_F(ContextRecordTree, ARecordFolderThatIsItselfALinkIsWalked) {
    const fs::path notes = home.path() / "notes";
    fs::create_directories(notes / "threads");
    writeFile(notes / "threads" / "linked.md", "note");
    const fs::path linkedRoot = home.path() / "linked-root";
    fs::create_directories(linkedRoot);
    fs::create_directory_symlink(notes / "threads", linkedRoot / "threads");
    // The result keeps the path through the link and does not name the folder it points to.
    // Resolving the link first would give a path outside the root that was asked for.
    EXPECT_EQ(find("file_threads_linked.md", "thread", linkedRoot), (linkedRoot / "threads" / "linked.md").string());
}
