// Unpacking an update archive: a whole application comes out of either format, and every hostile
// entry ends the unpacking without leaving anything outside the extract folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "update_archives.h"
#include "updates/update_unpacking.h"

namespace fs = std::filesystem;

namespace {

using UpdateEntryKind = TestArchiveEntry::Kind;

// Recreates the layout of one build, with the download and the extract folder side by side in
// updates/7. The extract folder is made before each test, because the archive is written next to
// it and unpacking is handed an existing folder. An entry that climbs one step out of extract
// would land in updates/7, where the hostile cases look for it.
class UpdateUnpackingTest : public ::testing::Test {
protected:
    fs::path extract() const { return home_.path() / "updates/7/extract"; }
    fs::path archive() const { return home_.path() / "updates/7/download.zip"; }
    void SetUp() override { fs::create_directories(extract()); }

    TempHome home_;
};

TEST_F(UpdateUnpackingTest, TarGzAndZipBothUnpackTheApplicationFolderWithItsModesAndInnerLinks) {
    // Both formats are written to the same name, download.zip, so the format has to be recognised
    // from the contents.
    for (auto format : {TestArchiveFormat::tarGz, TestArchiveFormat::zip}) {
        // The folder is emptied between the rounds, so that the zip round cannot pass on files
        // left by the tar.gz round.
        fs::remove_all(extract());
        fs::create_directories(extract());
        auto entries = controlAppEntries("2.0.0", 8);
        entries.push_back({"Kiv Control/resources", UpdateEntryKind::folder, "", 0755});
        // The link lies in Kiv Control/resources, so one step up stays within the application and
        // reaches its Info.plist.
        entries.push_back({"Kiv Control/resources/current", UpdateEntryKind::link, "../Info.plist"});
        entries.push_back({"Kiv Control/set-id", UpdateEntryKind::file, "x", 04777});
        writeTestArchive(archive(), entries, format);

        unpackUpdateArchive(archive(), extract());

        const fs::path app = extract() / "Kiv Control";
        EXPECT_EQ(readFile(app / "Info.plist"), testInfoPlist("2.0.0", 8));
        EXPECT_EQ(modeOf(app / "kiv-control"), 0755u);
        // The archived mode 04777 loses the set-id bit and the write bits of group and others:
        // 04777 masked with 0755 leaves 0755.
        EXPECT_EQ(modeOf(app / "set-id"), 0755u) << "no set-id bit and no write for others";
        EXPECT_EQ(fs::read_symlink(app / "resources/current"), "../Info.plist");
    }
}

struct HostileArchiveCase {
    const char* name;
    std::vector<TestArchiveEntry> entries;
    // GoogleTest finds this function by argument lookup and prints the case's name in failure
    // messages instead of the raw bytes of the structure.
    friend void PrintTo(const HostileArchiveCase& item, std::ostream* out) { *out << item.name; }
};

class HostileUpdateArchiveTest : public UpdateUnpackingTest,
                                 public ::testing::WithParamInterface<HostileArchiveCase> {};

TEST_P(HostileUpdateArchiveTest, IsRefusedAndWritesNothingOutsideTheExtractFolder) {
    writeTestArchive(archive(), GetParam().entries);

    // helperErrorOf runs the unpacking and hands back the text of the error it raised, so an
    // archive that unpacks without complaint fails this comparison as well.
    EXPECT_EQ(helperErrorOf([&] { unpackUpdateArchive(archive(), extract()); }), "Could not unpack the update.");

    // symlink_status does not follow links, so a link left here would be noticed even if its
    // target does not exist.
    EXPECT_FALSE(fs::exists(fs::symlink_status(extract().parent_path() / "x")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(home_.path() / "escaped")));
    EXPECT_FALSE(fs::exists("/tmp/kiv-update-escape-probe"));
}

// Two of the link cases depend on counting. For OutwardLink, one step up from "Kiv Control" is the
// extract folder and the second leaves it. For LinkChain, the text goes down four names and up
// four, which ends at depth 0; but "here" points to its own folder, so the real walk goes down
// only to a/b, depth 2, and the four steps up end two levels above the extract folder. The
// dangling link stays inside by its text and is refused because nothing stands at its target.
INSTANTIATE_TEST_SUITE_P(
    Entries, HostileUpdateArchiveTest,
    ::testing::Values(HostileArchiveCase{"DotDot", {{"../x", UpdateEntryKind::file, "out"}}},
                      HostileArchiveCase{"DotDotInside", {{"Kiv Control/../../x", UpdateEntryKind::file, "out"}}},
                      HostileArchiveCase{"Absolute", {{"/tmp/kiv-update-escape-probe", UpdateEntryKind::file, "out"}}},
                      HostileArchiveCase{"AbsoluteLink",
                                         {{"Kiv Control", UpdateEntryKind::folder},
                                          {"Kiv Control/etc", UpdateEntryKind::link, "/etc"}}},
                      HostileArchiveCase{"OutwardLink",
                                         {{"Kiv Control", UpdateEntryKind::folder},
                                          {"Kiv Control/up", UpdateEntryKind::link, "../../x"}}},
                      // Each link alone reads as inside; followed for real, the second leaves the folder.
                      HostileArchiveCase{"LinkChain",
                                         {{"a", UpdateEntryKind::folder},
                                          {"a/b", UpdateEntryKind::folder},
                                          {"a/b/here", UpdateEntryKind::link, "."},
                                          {"far", UpdateEntryKind::link, "a/b/here/here/../../../.."}}},
                      HostileArchiveCase{"DanglingLink", {{"nowhere", UpdateEntryKind::link, "missing/file"}}},
                      // A file written through a link made by an earlier entry.
                      HostileArchiveCase{"WriteThroughLink",
                                         {{"inner", UpdateEntryKind::folder},
                                          {"door", UpdateEntryKind::link, "inner"},
                                          {"door/x", UpdateEntryKind::file, "in"}}},
                      HostileArchiveCase{"HardLink",
                                         {{"a", UpdateEntryKind::file, "a"}, {"b", UpdateEntryKind::hardLink, "a"}}},
                      // Its data is one byte; its holes would fill a disk if they were ever written out.
                      HostileArchiveCase{"SparseHole", {{"hole", UpdateEntryKind::sparseFile, "x"}}},
                      HostileArchiveCase{"CharacterDevice", {{"null", UpdateEntryKind::characterDevice}}},
                      HostileArchiveCase{"Fifo", {{"pipe", UpdateEntryKind::fifo}}}, HostileArchiveCase{"Empty", {}}),
    [](const ::testing::TestParamInfo<HostileArchiveCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateUnpackingTest, AFileThatIsNoArchiveIsRefused) {
    // The text begins with the same two letters as a zip file but has no valid structure after
    // them, so recognising the beginning is not enough.
    writeFile(archive(), "PK but not really an archive");
    EXPECT_EQ(helperErrorOf([&] { unpackUpdateArchive(archive(), extract()); }), "Could not unpack the update.");
}

// The walk starts at the depth of the folder that holds the link; a name goes one deeper, ".." one
// up, and "." stays. The link is inside as long as the depth does not drop below zero at any step.
TEST(UpdateLinkRule, CountsTheLinksFolderDepthSegmentBySegment) {
    struct Case {
        const char* link;
        const char* target;
        bool inside;
    };
    // For "a/link" the walk starts at 1: "../b" gives 0, 1 and is inside, while "../../b" gives 0,
    // -1 and is refused although its last name would bring it back to 0. "x/../../.." gives 2, 1,
    // 0, -1. From "a/b/link" the start is 2, so "./../.././c" touches 0 and ends at 1. An absolute
    // or empty target is refused outright.
    for (const Case& item : std::initializer_list<Case>{{"a/link", "b", true},
                                                        {"a/link", "../b", true},
                                                        {"a/link", "../../b", false},
                                                        {"link", "..", false},
                                                        {"a/b/link", "./../.././c", true},
                                                        {"a/link", "/a/b", false},
                                                        {"a/link", "", false},
                                                        {"a/link", "x/../../..", false}}) {
        EXPECT_EQ(updateLinkStaysInside(item.link, item.target), item.inside) << item.link << " -> " << item.target;
    }
}

}  // namespace
