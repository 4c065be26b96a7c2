// A setting change of an adopted legacy server, for real: its own launch agent is rewritten in
// place, and kiv-launchd restarts the fake server only when it can prove a safe drain.

#include "settings_road_fixture.h"

#include <csignal>

#include "records/lifecycle_records.h"
#include "launch/launchd_control.h"

namespace settings_road {
namespace {

// Runs setting commands against an adopted server and compares the reply with three other views:
// the launch agent file, the environment launchd has loaded, and the server's process id. Each
// test calls adoptLegacyServer first, because its map becomes the agent's starting environment. A
// process id taken before the command tells a restart from a change that was only saved. The
// in-place record on disk stands for an unfinished change, so the completed changes check that it
// is gone, while the last test leaves one behind on purpose.
TEST_F(SettingsRoadTest, InPlaceADrainedRestartAppliesAndVerifiesTheChange) {
    adoptLegacyServer({{"KIV_LAUNCH_DIR", "/kept/as/it/was"}});
    const auto before = serverPID();

    const auto changed = runArguments({"set-background-jobs", "off"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Background jobs off applied and the adopted server was verified");
    EXPECT_NE(serverPID(), before);
    EXPECT_EQ(loadedEnvironmentValue(helper(), "KIV_DURABLE_QUERY_JOBS"), "0");
    // Comparing the whole map, not one key, also catches a rewrite that drops the existing
    // KIV_LAUNCH_DIR or adds a key nobody asked for.
    EXPECT_EQ(agentEnvironment(), (std::map<std::string, std::string>{{"KIV_DURABLE_QUERY_JOBS", "0"},
                                                                      {"KIV_LAUNCH_DIR", "/kept/as/it/was"}}));
    EXPECT_EQ(modeOf(helper().paths().plistURL()), 0600u);
    EXPECT_FALSE(inPlaceRecordOnDisk());
    EXPECT_FALSE(receiptOnDisk());
}

TEST_F(SettingsRoadTest, InPlaceAChangeAlreadyLoadedIsVerifiedWithoutARestart) {
    // Both keys that "on" needs are already loaded with the value "1", so nothing is left to apply
    // and the process id must stay the same.
    adoptLegacyServer({{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}, {"KIV_CLAUDE_SESSIONS_SHOW_NAMES", "1"}});
    const auto before = serverPID();

    const auto changed = runArguments({"set-claude-sessions", "on"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Claude sessions is already active");
    EXPECT_EQ(serverPID(), before);
    EXPECT_FALSE(inPlaceRecordOnDisk());
}

TEST_F(SettingsRoadTest, InPlaceWithoutAListenerTheChangeWaitsForTheServerToStart) {
    // With false the server is not brought up. The new value can then be seen only in the agent
    // file, and the command must not load the service as a side effect.
    adoptLegacyServer({}, false);

    const auto changed = runArguments({"set-claude-sessions", "off"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(), "Claude sessions off saved and will apply when your server starts");
    EXPECT_EQ(agentEnvironment().at("KIV_CLAUDE_SESSIONS_ENABLED"), "0");
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(inPlaceRecordOnDisk());
}

TEST_F(SettingsRoadTest, InPlaceAServerWithoutIdentityIsNotRestarted) {
    adoptLegacyServer({});
    // A null generationId takes away the identity the server reports in its status. The edit is
    // still saved, but the running process must survive it.
    control().configure({{"status", {{"generationId", nullptr}}}});
    const auto before = serverPID();

    const auto changed = runArguments({"set-claude-sessions", "on"});
    ASSERT_TRUE(changed.ok()) << changed.program.standardOutput << changed.program.standardError;
    EXPECT_EQ(changed.message(),
              "Claude sessions saved to your LaunchAgent. This legacy server cannot prove idle state, so restart it "
              "when no work is active to apply it.");
    EXPECT_EQ(serverPID(), before);
    EXPECT_EQ(agentEnvironment().at("KIV_CLAUDE_SESSIONS_SHOW_NAMES"), "1");
}

TEST_F(SettingsRoadTest, InPlaceALooseModeIsRecordedAsOwnerOnlyAndALeftoverRecordRefusesTheNextChange) {
    adoptLegacyServer({});
    // The file is loosened to 0644 before the change, yet the record below must hold 0600, so an
    // undo based on that record would not bring the loose mode back.
    std::filesystem::permissions(helper().paths().plistURL(), static_cast<std::filesystem::perms>(0644));
    const std::string agentBefore = readFile(helper().paths().plistURL());

    // The variable makes the helper die by SIGKILL once the record reaches "staged", which shows
    // as exit status 128 + 9 = 137. No cleanup runs, so the record stays on disk.
    const auto crashed = runArguments({"set-claude-sessions", "on"}, {{"KIV_CONTROL_TEST_STOP_AT_PHASE", "staged"}});
    EXPECT_EQ(crashed.program.exitStatus, 128 + SIGKILL);
    const auto record = loadInPlaceConfigurationTransaction(helper());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->previousPermissions, 0600);
    EXPECT_EQ(record->phase, "staged");

    const auto refused = runArguments({"set-claude-sessions", "off"});
    EXPECT_EQ(refused.program.exitStatus, 1);
    EXPECT_EQ(refused.message(), "A previous runtime change needs Reconcile before claude sessions off can change.");
    EXPECT_EQ(loadInPlaceConfigurationTransaction(helper()), record);
    // The agent text was read before both commands, so this one comparison shows that neither the
    // killed change nor the refused one had rewritten it.
    EXPECT_EQ(readFile(helper().paths().plistURL()), agentBefore);
}

}  // namespace
}  // namespace settings_road
