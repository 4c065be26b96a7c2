// Where the Memory and Threads notes are looked for: a configured notes folder alone, else the
// folders around the meetings library and the data home, each once, most specific first.

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/kiv_control_helper.h"
#include "server_folders/context_roots.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Each test sets up folders in its own home and resolves them through one helper, which is built
// from that home and so must be declared after it.
class ContextRootsTest : public ::testing::Test {
protected:
    TempHome home;
    KivControlHelper helper{home.environment()};

    std::string folder(const std::string& relative) {
        fs::create_directories(home.path() / relative);
        return (home.path() / relative).string();
    }
    // The launch agent comes first here because most tests set only that, but
    // ServerEnvironmentSources takes the manifest first, so the two are swapped on the way.
    ContextRootResolution resolve(Environment launchAgent, Environment manifest = {}) {
        return contextRootResolution(helper, ServerEnvironmentSources{std::move(manifest), std::move(launchAgent)});
    }
};

TEST_F(ContextRootsTest, AConfiguredNotesFolderIsTheOnlyCandidate) {
    const std::string notes = folder("notes");
    // The trailing slash goes as well as the blanks, and the operations folder is not added. The
    // folder is still suggested, though it is not resolved.
    EXPECT_EQ(resolve({{"KIV_CONTEXT_DIR", " " + notes + "/ "}, {"KIV_OPERATIONS_DIR", folder("ops")}}),
              (ContextRootResolution{{notes}, std::nullopt, notes}))
        << "blank-trimmed, and not resolved while it holds no notes";
    // An empty threads folder is enough to make it hold notes.
    folder("notes/threads");
    EXPECT_EQ(resolve({{"KIV_CONTEXT_DIR", notes}}).resolved, notes);
}

TEST_F(ContextRootsTest, OtherwiseTheFoldersAroundTheLibraryAndTheDataHomeInOrder) {
    const std::string ops = folder("work/operations");
    const std::string dataHome = (home.path() / ".kiv-glasses").string();
    // The parents of the meetings and scripts folders are both `ops`, hence the three ways. A
    // blank KIV_CONTEXT_DIR counts as not set. Neither ops/meetings nor the data home exists yet,
    // so candidates are listed without regard to that.
    ContextRootResolution resolution = resolve({{"KIV_OPERATIONS_DIR", ops},
                                                {"KIV_MEETINGS_ROOT", ops + "/meetings"},
                                                {"KIV_SCRIPTS_DIR", ops + "/scripts"},
                                                {"KIV_CONTEXT_DIR", "  "}});
    EXPECT_EQ(resolution.candidates, (std::vector<std::string>{ops, ops + "/meetings", dataHome}))
        << "the operations folder reached three ways is listed once";
    EXPECT_EQ(resolution.resolved, std::nullopt);
    // With nothing resolved, the suggestion is the first candidate.
    EXPECT_EQ(resolution.suggested, ops);

    folder(".kiv-glasses/memory");
    // The operations folder comes first but holds no notes, so the next candidate that does is
    // taken.
    EXPECT_EQ(resolve({{"KIV_OPERATIONS_DIR", ops}}).resolved, dataHome);
    const std::string data = folder("data");
    // KIV_DATA_DIR takes the place of the default data home.
    EXPECT_EQ(resolve({{"KIV_DATA_DIR", data}}).candidates, std::vector<std::string>{data});
}

TEST_F(ContextRootsTest, TheLaunchAgentWinsInTheMergedEnvironment) {
    const std::string fromAgent = folder("agent");
    const std::string fromManifest = folder("manifest");
    EXPECT_EQ(resolve({{"KIV_CONTEXT_DIR", fromAgent}}, {{"KIV_CONTEXT_DIR", fromManifest}}).candidates,
              std::vector<std::string>{fromAgent});
}

TEST_F(ContextRootsTest, TheConfiguredFilesFolderMustHoldNotesAndPrefersTheManifest) {
    const std::string empty = folder("empty");
    const std::string real = folder("real");
    folder("real/memories");
    fs::create_directory_symlink(real, home.path() / "alias");
    // The first set is the manifest and the second the launch agent. Comparing with the plain
    // `real` works only while the temporary home's own path has no links in it.
    EXPECT_EQ(configuredContextFilesDirectory(ServerEnvironmentSources{{{"KIV_CONTEXT_DIR", empty}},
                                                                       {{"KIV_CONTEXT_DIR", (home.path() / "alias").string()}}}),
              real)
        << "a manifest folder without notes is passed over; the link is resolved";
    EXPECT_EQ(configuredContextFilesDirectory(ServerEnvironmentSources{{{"KIV_CONTEXT_DIR", empty}}, {}}), std::nullopt);

    folder("linked-notes");
    // From here on `empty` holds a memory folder, so this has to follow the checks that need it
    // without notes.
    fs::create_directory_symlink(home.path() / "linked-notes", home.path() / "empty/memory");
    EXPECT_TRUE(holdsContextFiles(empty)) << "a linked notes folder counts";
}

}  // namespace
