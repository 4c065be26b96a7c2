// The server's launch environment and the provider settings carried into a new manifest: which
// source wins, which keys are fixed, and which keys refuse a carry-over.

#include "frame/property_list.h"
#include "launch/launch_environment.h"

#include "generation_fixture.h"
#include "support/helper_error_text.h"

namespace {

using StringMap = std::map<std::string, std::string>;

class LaunchEnvironment : public GenerationTest {
protected:
    RuntimeManifest manifest{.version = "6.29.0",
                             .generationPath = "/gen/6.29.0-abc",
                             .installedAt = "2026-01-01T00:00:00Z",
                             .previousVersions = {},
                             .nodePath = "/opt/node/bin/node"};

    // A helper whose own environment also holds `extra`.
    std::unique_ptr<KivControlHelper> helperWith(const StringMap& extra) const {
        Environment environment = home.environment();
        for (const auto& [key, value] : extra) environment[key] = value;
        return std::make_unique<KivControlHelper>(environment, clock);
    }

    void writeAgentVariables(const StringMap& variables) const {
        PropertyListDictionary entries;
        for (const auto& [key, value] : variables) entries[key] = {value};
        writeFile(helper->paths().plistURL(),
                  serializePropertyList({PropertyListDictionary{{"EnvironmentVariables", {entries}}}},
                                        PropertyListFormat::xml)
                      .value());
    }
};

TEST_F(LaunchEnvironment, FixedKeysOverwriteTheProviderSettings) {
    manifest.providerEnvironment =
        std::map<std::string, std::string>{{"KIV_MANAGED", "0"}, {"HOME", "/elsewhere"}, {"KIV_HARNESS", "codex"}};
    manifest.launcherSHA256 = std::string(40, 'a') + std::string(24, 'b');
    const Environment environment = launchEnvironment(*helper, manifest);
    EXPECT_EQ(environment.at("HOME"), home.path().string());
    EXPECT_EQ(environment.at("KIV_MANAGED"), "1");
    EXPECT_EQ(environment.at("KIV_ENTRYPOINT"), "kiv-control");
    EXPECT_EQ(environment.at("KIV_SERVER_VERSION"), "6.29.0");
    EXPECT_EQ(environment.at("KIV_SERVER_GENERATION_ID"), std::string(24, 'a'));
    EXPECT_EQ(environment.at("KIV_HARNESS"), "codex");
    EXPECT_TRUE(environment.at("PATH").starts_with("/opt/node/bin:")) << environment.at("PATH");
    EXPECT_FALSE(environment.contains("KIV_WORKDIR"));
}

TEST_F(LaunchEnvironment, TheWorkFolderIsGivenUnderBothNames) {
    manifest.providerEnvironment = std::map<std::string, std::string>{{"DIROR_EROREZE_REDUVUV", "/from-settings"}};
    EXPECT_EQ(launchEnvironment(*helper, manifest).at("DIROR_EROREZE_REDUVUV"), "/from-settings");
    manifest.workDirectory = "/work";
    const Environment environment = launchEnvironment(*helper, manifest);
    EXPECT_EQ(environment.at("KIV_WORKDIR"), "/work");
    EXPECT_EQ(environment.at("DIROR_EROREZE_REDUVUV"), "/work");
}

TEST_F(LaunchEnvironment, WithoutARecordedNodeTheSearchPathDecides) {
    manifest.nodePath.reset();
    EXPECT_TRUE(
        launchEnvironment(*helper, manifest).at("PATH").starts_with(standInNode().parent_path().string() + ":"));
    EXPECT_EQ(manifestNode(*helper, manifest), standInNode().string());
}

TEST_F(LaunchEnvironment, CaptureLetsTheProcessBeatTheAgentAndTheAgentBeatThePreviousManifest) {
    manifest.providerEnvironment = std::map<std::string, std::string>{
        {"KIV_OLLAMA_MODEL", "llama3"}, {"KIV_HARNESS", ""}, {"KIV_TTS_ENGINE", "kokoro"}};
    writeAgentVariables({{"KIV_OLLAMA_MODEL", ""}, {"KIV_TTS_ENGINE", "say"}, {"KIV_CODEX_MODEL", "gpt"}});
    const auto own = helperWith({{"KIV_CODEX_MODEL", "o3"}, {"KIV_API_TOKEN", "secret"}, {"KIV_HARNESS", ""}});
    EXPECT_EQ(captureProviderEnvironment(*own, manifest), (StringMap{{"KIV_OLLAMA_MODEL", "llama3"},
                                                                     {"KIV_HARNESS", ""},
                                                                     {"KIV_TTS_ENGINE", "say"},
                                                                     {"KIV_CODEX_MODEL", "o3"}}));
}

TEST_F(LaunchEnvironment, ExecutionKeysRefuseTheCarryOver) {
    const std::vector<std::pair<StringMap, std::string>> priorCases = {
        {StringMap{{"NODE_OPTIONS", "x"}, {"KIV_HARNESS", "codex"}},
         "Unsupported execution environment in prior runtime: NODE_OPTIONS. Remove it before adoption."},
        {StringMap{{"NPM_CONFIG_PREFIX", "x"}, {"LD_PRELOAD", "y"}, {"TMPDIR", "/t"}},
         "Unsupported execution environment in prior runtime: LD_PRELOAD, NPM_CONFIG_PREFIX, TMPDIR. Remove it before "
         "adoption."},
    };
    for (const auto& [prior, message] : priorCases) {
        manifest.providerEnvironment = prior;
        EXPECT_EQ(helperErrorOf([&] { captureProviderEnvironment(*helper, manifest); }), message);
    }
    for (const char* key : {"NODE_PATH", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY", "DYLD_LIBRARY_PATH"}) {
        EXPECT_TRUE(isExecutionEnvironmentKey(key)) << key;
    }
    for (const char* key : {"no_proxy", "KIV_LD_PATH", "NODE", "PATH"}) {
        EXPECT_FALSE(isExecutionEnvironmentKey(key)) << key;
    }
}

}  // namespace
