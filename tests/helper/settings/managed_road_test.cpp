// A setting change of the managed server, for real: the helper program changes the manifest and
// the launch agent, kiv-launchd restarts the fake server with the new environment, and the
// restarted server proves (or fails to prove) the setting.

#include "settings_road_fixture.h"

#include "launch/launchd_control.h"

namespace settings_road {
namespace {

// Puts a managed server into a known state, running or stopped, sends it one setting command, and
// compares the reply with the manifest, the launch agent file and the environment launchd loaded.
// A running server has to restart and prove the new value, and a failed proof must bring back the
// earlier manifest and agent. A stopped server only has its files changed. A transaction on disk
// marks a change in progress, so finished and rolled back changes must leave none, and an existing
// one blocks the next command.
TEST_F(SettingsRoadTest, AVerifiedChangeRestartsTheServerWithTheNewSetting) {
    running();
    const auto before = serverPID();

    const auto changed = runArguments({"set-background-jobs", "off"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Background jobs off applied and the managed server was verified");
    EXPECT_TRUE(changed.reply.at("details").is_object());
    EXPECT_EQ(manifestEnvironment().at("KIV_DURABLE_QUERY_JOBS"), "0");
    EXPECT_EQ(loadedEnvironmentValue(helper(), "KIV_DURABLE_QUERY_JOBS"), "0");
    EXPECT_NE(serverPID(), before);
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());

    // The argument is trimmed and its case ignored, so " MAX " selects the max tier, whose commit
    // model is large-v3.
    const auto tier = runArguments({"set-transcription-tier", " MAX "});
    ASSERT_TRUE(tier.ok()) << tier.program.standardOutput << tier.program.standardError;
    EXPECT_EQ(tier.message(), "Max transcription applied and the managed server was verified");
    EXPECT_EQ(manifestEnvironment().at("KIV_WHISPER_COMMIT_MODEL"), "large-v3");
    // The second change has to start from the manifest the first one left. Building the
    // environment afresh would lose the "0" written for background jobs.
    EXPECT_EQ(manifestEnvironment().at("KIV_DURABLE_QUERY_JOBS"), "0") << "earlier settings are carried";
}

TEST_F(SettingsRoadTest, ASpoiledProofRestoresTheManifestAndTheLaunchAgent) {
    running();
    const std::string agentBefore = readFile(helper().paths().plistURL());
    // After the restart the server answers that sessions are disabled although "on" was requested.
    // The setting is therefore loaded but the route check fails, which forces the rollback after
    // the files have already changed.
    spoilNextBoots(json::array({{{"path", "/api/claude-sessions"}, {"json", {{"enabled", false}}}}}));

    const auto changed = runArguments({"set-claude-sessions", "on"});
    EXPECT_FALSE(changed.ok());
    EXPECT_EQ(changed.program.exitStatus, 1);
    EXPECT_EQ(changed.message(),
              "Claude sessions change failed. The previous server 6.30.0 was restored and verified. Original error: "
              "the restarted server did not prove the Claude sessions route");
    EXPECT_EQ(manifestEnvironment().count("KIV_CLAUDE_SESSIONS_ENABLED"), 0u);
    // The agent must return byte for byte, not merely with an equivalent environment.
    EXPECT_EQ(readFile(helper().paths().plistURL()), agentBefore);
    // The key was absent before the change, so a correct restore removes it. A leftover "0" would
    // be a different state from no value.
    EXPECT_EQ(loadedEnvironmentValue(helper(), "KIV_CLAUDE_SESSIONS_ENABLED"), std::nullopt);
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());
    // Restored files alone are not enough: the server described by the restored manifest must also
    // be up and answering.
    EXPECT_TRUE(servesHealthy(loadManifest(helper()).value()));
}

TEST_F(SettingsRoadTest, AStoppedServerKeepsTheChangeForTheNextStart) {
    // 6.21.5 is the lowest version that background jobs accepts, so this stopped install sits
    // exactly on the boundary. The next test uses 6.21.4, one step below it.
    installed("6.21.5", "stopped");

    const auto changed = runArguments({"set-background-jobs", "On"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Background jobs saved and will apply on the next Start");
    EXPECT_EQ(manifestEnvironment().at("KIV_DURABLE_QUERY_JOBS"), "1");
    // Saving a setting must not alter the user's choice to keep the server stopped.
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
    EXPECT_NE(readFile(helper().paths().plistURL()).find("KIV_DURABLE_QUERY_JOBS"), std::string::npos);
    EXPECT_FALSE(serviceLoaded(helper())) << "a stopped server is not started";
    EXPECT_FALSE(transactionOnDisk());
}

TEST_F(SettingsRoadTest, AStoppedServerTooOldAndAPendingChangeAreRefusedUntouched) {
    installed("6.21.4", "stopped");
    const auto old = runArguments({"set-background-jobs", "on"});
    EXPECT_EQ(old.message(), "Update the managed server to 6.21.5 or newer before changing Background jobs.");

    // The newer version gets past the version gate, so the pending transaction is the only reason
    // left for the refusal that follows.
    const RuntimeManifest manifest = installed("6.30.0", "stopped");
    const RuntimeTransaction pending{manifest, manifest, std::nullopt, "provider_env_switching", "2026-07-23T00:00:00Z"};
    saveTransaction(helper(), pending);
    const auto refused = runArguments({"set-background-jobs", "off"});
    EXPECT_EQ(refused.program.exitStatus, 1);
    EXPECT_EQ(refused.message(), "A previous runtime change needs Repair before background jobs off can change.");
    // The transaction must come through unchanged, because Repair still needs it. Overwriting it
    // with the new change would lose the earlier one.
    EXPECT_EQ(loadTransaction(helper()), pending);
    EXPECT_EQ(manifestEnvironment().count("KIV_DURABLE_QUERY_JOBS"), 0u);
}

TEST_F(SettingsRoadTest, FolderChoicesAreProvedByTheLibraryAndTheNotesTheServerReports) {
    running();
    const std::filesystem::path library = home.path() / "library";
    writeFile(library / "2026-08" / "standup.md", "# Standup\n");
    const std::filesystem::path notes = home.path() / "notes";
    // Only a threads folder is created, with no memory folder beside it, and that is enough for
    // the folder to be accepted and proved.
    std::filesystem::create_directories(notes / "threads");

    const auto meetings = runArguments({"set-operations-dir", library.string()});
    ASSERT_TRUE(meetings.ok()) << meetings.program.standardOutput << meetings.program.standardError;
    EXPECT_EQ(meetings.message(), "Meetings library applied and the managed server was verified");
    // The manifest holds the resolved path, so the expected value goes through canonical as well.
    // A plain comparison would fail wherever the temporary home lies behind a link.
    EXPECT_EQ(manifestEnvironment().at("KIV_MEETINGS_ROOT"), std::filesystem::canonical(library).string());

    const auto context = runArguments({"set-context-dir", notes.string(), "--tier", "files"});
    ASSERT_TRUE(context.ok()) << context.program.standardOutput << context.program.standardError;
    EXPECT_EQ(context.message(), "Kiv data applied and the managed server was verified");
    EXPECT_EQ(manifestEnvironment().at("KIV_CONTEXT_DIR"), std::filesystem::canonical(notes).string());
    // The "files" tier sets the data folder alone and must not bring in a scripts folder.
    EXPECT_EQ(manifestEnvironment().count("KIV_SCRIPTS_DIR"), 0u);

    // Unlike the On and Off words, the tier is matched with its exact case, so "Files" is refused.
    EXPECT_EQ(runArguments({"set-context-dir", notes.string(), "--tier", "Files"}).message(),
              "tier must be 'bridge' or 'files'");
}

}  // namespace
}  // namespace settings_road
