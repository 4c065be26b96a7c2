// "set-workdir" on both roads: the managed server takes the folder into its manifest and restarts
// verified; an adopted server gets both work folder keys in its own launch agent.

#include "settings_road_fixture.h"

#include "launch/launchd_control.h"
#include "state/work_folder.h"

namespace settings_road {
namespace {

namespace fs = std::filesystem;

class WorkFolderRoadTest : public SettingsRoadTest {
protected:
    // A Kiv workspace reached through a symbolic link; its resolved path.
    std::string workspace() const {
        const fs::path real = home.path() / "projects" / "assistant";
        writeFile(real / "AGENTS.md", "# workspace\n");
        fs::create_directory_symlink(real, home.path() / "linked");
        return fs::canonical(real).string();
    }
    std::string linked() const { return (home.path() / "linked").string(); }
};

TEST_F(WorkFolderRoadTest, RefusalsBeforeAnythingIsWritten) {
    fs::create_directories(home.path() / "plain");
    const std::vector<std::pair<Arguments, std::string>> cases = {
        {{"set-workdir"}, "missing work directory"},
        {{"set-workdir", ""}, "Selected work folder does not exist."},
        {{"set-workdir", (home.path() / "plain").string()},
         "Selected folder is not a Kiv workspace (AGENTS.md, CLAUDE.md, or .kiv/manifest.json is required)."},
    };
    for (const auto& [arguments, sentence] : cases) EXPECT_EQ(runArguments(arguments).message(), sentence);
    workspace();
    EXPECT_EQ(runArguments({"set-workdir", linked()}).message(),
              "Choose Manage in place first. Kiv Control will not rewrite an unadopted LaunchAgent.");
}

TEST_F(WorkFolderRoadTest, TheManagedServerRestartsInTheResolvedFolder) {
    running();
    const std::string folder = workspace();

    const auto changed = runArguments({"set-workdir", linked()});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Work folder applied and the managed server was verified");
    EXPECT_EQ(loadManifest(helper())->workDirectory, folder);
    EXPECT_EQ(manifestEnvironment().at("DIROR_EROREZE_REDUVUV"), folder);
    EXPECT_EQ(loadedEnvironmentValue(helper(), "KIV_WORKDIR"), folder);
    EXPECT_EQ(loadedEnvironmentValue(helper(), "DIROR_EROREZE_REDUVUV"), folder);
    EXPECT_FALSE(transactionOnDisk());
}

TEST_F(WorkFolderRoadTest, AStoppedManagedServerKeepsTheFolderForTheNextStart) {
    installed("6.30.0", "stopped");
    const std::string folder = workspace();
    const auto changed = runArguments({"set-workdir", folder});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Work folder saved and will apply on the next Start");
    EXPECT_EQ(loadManifest(helper())->workDirectory, folder);
    EXPECT_FALSE(serviceLoaded(helper()));
}

TEST_F(WorkFolderRoadTest, InPlaceTheFolderAlreadyLoadedIsSavedWithoutARestart) {
    const std::string folder = workspace();
    adoptLegacyServer({{"KIV_LAUNCH_DIR", folder}, {"DIROR_EROREZE_REDUVUV", "/an/older/folder"}});
    const auto before = serverPID();

    const auto changed = runArguments({"set-workdir", linked()});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Work folder saved and already active");
    EXPECT_EQ(serverPID(), before);
    EXPECT_EQ(agentEnvironment(), (std::map<std::string, std::string>{
                                      {"KIV_LAUNCH_DIR", folder}, {"KIV_WORKDIR", folder}, {"DIROR_EROREZE_REDUVUV", folder}}));
}

// The work folder is read in three places: the launch agent's configured folder and the loaded
// job's active one in the status, and the loaded job's in "set-workdir", which saves a folder
// already active without a restart. Each spelling of a work folder in an adopted server's launch
// agent reads as the same folder, trimmed and validated alike: the launch agent's, and the one
// reading of an environment the loaded job's go through, given the value as it is. The job's
// print shows a control character escaped, so a value the print carries as it is (blanks, no
// control characters) is also read from a started server by all three.
TEST_F(WorkFolderRoadTest, EveryReadingTrimsAndValidatesTheFolderAlike) {
    const std::string folder = workspace();
    fs::create_directories(home.path() / "plain");
    const struct {
        const char* spelling;
        std::string value;
        std::optional<std::string> read;
        bool printedAsItIs;
    } rows[] = {
        {"as it is", folder, folder, true},
        {"after blanks", "  " + folder, folder, true},
        {"before blanks", folder + "   ", folder, true},
        {"through a link, after blanks", " " + linked(), folder, true},
        {"no workspace", " " + (home.path() / "plain").string(), std::nullopt, true},
        {"a missing folder", (home.path() / "missing").string() + " ", std::nullopt, true},
        {"before a newline", folder + "\n", folder, false},
        {"between tabs and line ends", "\t\n" + folder + " \r\n", folder, false},
        {"through a link, before a newline", linked() + "\n", folder, false},
        {"no workspace, after a tab", "\t" + (home.path() / "plain").string(), std::nullopt, false},
        {"blanks and line ends only", " \n\t", std::nullopt, false},
    };
    for (const auto& row : rows) {
        adoptLegacyServer({{"KIV_WORKDIR", row.value}}, row.printedAsItIs);
        EXPECT_EQ(configuredWorkDirectory(helper()), row.read) << "the launch agent's, " << row.spelling;
        const Environment loaded{{"KIV_WORKDIR", row.value}};
        EXPECT_EQ(workFolderNamedBy([&](const std::string& key) { return environmentValue(loaded, key); }), row.read)
            << "an environment's, " << row.spelling;
        if (!row.printedAsItIs) continue;
        const json status = runArguments({"status"}).reply["details"];
        const json read = row.read ? json(*row.read) : json(nullptr);
        EXPECT_EQ(status["workDirectory"], read) << "the status's configured, " << row.spelling;
        EXPECT_EQ(status["activeWorkDirectory"], read) << "the status's active, " << row.spelling;
        const lifecycle::HelperRun changed = runArguments({"set-workdir", folder});
        EXPECT_EQ(changed.message(), row.read == folder ? "Work folder saved and already active"
                                                        : "Work folder applied to your LaunchAgent and the server was verified")
            << "set-workdir's, " << row.spelling << ": " << changed.program.standardError;
        bootoutService(helper(), serviceTarget(helper()), "could not stop the legacy server: ");
        ASSERT_TRUE(lifecycle::eventually([&] { return !listening(); })) << row.spelling;
    }
}

TEST_F(WorkFolderRoadTest, InPlaceADrainedRestartAppliesTheFolder) {
    const std::string folder = workspace();
    adoptLegacyServer({});
    const auto before = serverPID();

    const auto changed = runArguments({"set-workdir", folder});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Work folder applied to your LaunchAgent and the server was verified");
    EXPECT_NE(serverPID(), before);
    EXPECT_EQ(loadedEnvironmentValue(helper(), "KIV_WORKDIR"), folder);
    EXPECT_FALSE(inPlaceRecordOnDisk());
}

TEST_F(WorkFolderRoadTest, InPlaceAServerWithoutItsGenerationIsRefusedUntouched) {
    const std::string folder = workspace();
    adoptLegacyServer({});
    control().configure({{"status", {{"generationId", nullptr}}}});
    const std::string agentBefore = readFile(helper().paths().plistURL());

    const auto refused = runArguments({"set-workdir", folder});
    EXPECT_EQ(refused.message(), "The adopted server lacks the lifecycle identity required for a safe folder reload.");
    EXPECT_EQ(readFile(helper().paths().plistURL()), agentBefore);
    EXPECT_FALSE(inPlaceRecordOnDisk());
}

}  // namespace
}  // namespace settings_road
