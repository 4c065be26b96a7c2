// The restore of an interrupted settings change of an adopted server: the previous launch agent
// goes back with its mode, the server comes back only when it ran before and proves to be the same
// one, and the transaction stays on disk until everything has succeeded.

#include "in_place/in_place_configuration.h"

#include "in_place_fixture.h"
#include "state/state_files.h"

namespace {

using nlohmann::json;

const std::string kRestored = "The previous LaunchAgent configuration was restored and verified.";

class ConfigurationRestoreTest : public InPlaceTest {
protected:
    ConfigurationRestoreTest() {
        writeLegacyAgent();
        previousAgent = readFile(plist());
        writeAgent({"/bin/bash", (appFolder() / "start-server.sh").string(), "--changed"});
        candidateAgent = readFile(plist());
        serveHealthy();
    }

    InPlaceConfigurationTransaction transaction(std::optional<std::int64_t> previousPID) {
        const json identity = server.configure(json::object());
        return {.previousPlist = previousAgent,
                .candidatePlist = candidateAgent,
                .previousPermissions = 0600,
                .previousServicePID = previousPID,
                .serverVersion = identity.at("serverVersion").get<std::string>(),
                .generationID = identity.at("generationId").get<std::string>(),
                .phase = "switching",
                .startedAt = "2026-05-01T09:29:00Z"};
    }

    // As the settings command leaves it: saved on disk, then handed to the restore.
    std::string restore(const InPlaceConfigurationTransaction& pending) {
        saveInPlaceConfigurationTransaction(helper(), pending);
        return restoreInPlaceConfiguration(helper(), pending);
    }

    bool transactionKept() { return loadInPlaceConfigurationTransaction(helper()).has_value(); }

    std::string previousAgent;
    std::string candidateAgent;
};

TEST_F(ConfigurationRestoreTest, AServerThatWasNotRunningGetsItsAgentBackAndStaysStopped) {
    for (const auto& [recorded, written] :
         {std::pair<std::int64_t, mode_t>{0600, 0600}, {0400, 0400}, {0644, 0600}, {0100777, 0600}}) {
        SCOPED_TRACE(recorded);
        writeFile(plist(), candidateAgent);
        auto pending = transaction(std::nullopt);
        pending.previousPermissions = recorded;
        EXPECT_EQ(restore(pending), kRestored);
        EXPECT_EQ(readFile(plist()), previousAgent);
        EXPECT_EQ(modeOf(plist()), written);
        EXPECT_FALSE(loaded());
        EXPECT_TRUE(callsOf("bootstrap").empty());
        EXPECT_FALSE(transactionKept());
    }
}

TEST_F(ConfigurationRestoreTest, AFailedBootoutLeavesTheChangedAgentAndTheTransaction) {
    markLoaded();
    failing("bootout");
    stuckLoaded();
    EXPECT_EQ(outcomeOf([&] { restore(transaction(std::nullopt)); }).error,
              "launchd could not unload the adopted server: Boom: bootout");
    EXPECT_EQ(readFile(plist()), candidateAgent);
    EXPECT_TRUE(transactionKept());
}

TEST_F(ConfigurationRestoreTest, ARunningServerWithoutItsIdentityIsReloadedButNotVerified) {
    auto pending = transaction(4242);
    pending.generationID.reset();
    EXPECT_EQ(outcomeOf([&] { restore(pending); }).error,
              "The previous LaunchAgent was restored, but its lifecycle identity is missing.");
    EXPECT_EQ(readFile(plist()), previousAgent);
    EXPECT_EQ(callsOf("bootstrap"), std::vector<std::string>{"bootstrap " + domain() + " " + plist().string()});
    EXPECT_TRUE(loaded());
    EXPECT_TRUE(transactionKept());
}

TEST_F(ConfigurationRestoreTest, ARunningServerIsReloadedAndMustComeBackAsTheSameServer) {
    writeToken();
    nextBootstrapRuns(::getpid());  // the reloaded job owns the fake server's listener

    EXPECT_EQ(restore(transaction(4242)), kRestored);
    EXPECT_EQ(readFile(plist()), previousAgent);
    EXPECT_TRUE(loaded());
    EXPECT_FALSE(transactionKept());

    // Another version answering after the reload is not the server that ran before.
    writeFile(plist(), candidateAgent);
    std::filesystem::remove(launchctlFolder() / (std::string("loaded-") + kServerLabel));
    auto pending = transaction(4242);
    pending.serverVersion = "6.1.0";
    EXPECT_NE(outcomeOf([&] { restore(pending); }).error, "");
    EXPECT_EQ(readFile(plist()), previousAgent);
    EXPECT_TRUE(transactionKept());
}

}  // namespace
