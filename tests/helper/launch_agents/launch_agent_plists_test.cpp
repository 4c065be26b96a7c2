// The server and recovery launch agents as written to disk (exact keys and values, read back
// through the property-list parser), the checks made before the server agent is written, the
// recovery agent's validity check, legacy agents read in either format, and the byte-exact
// restore of a previous agent.

#include "generation_fixture.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "verbs/manifest_making.h"
#include "state/work_folder.h"
#include "launch/launch_environment.h"
#include "support/helper_error_text.h"

namespace fs = std::filesystem;

namespace {

PropertyListValue text(const std::string& value) { return {value}; }
// Without this overload a string literal would be ambiguous, since it converts equally well to
// std::string and to fs::path.
PropertyListValue text(const char* value) { return {std::string(value)}; }
PropertyListValue text(const fs::path& value) { return {value.string()}; }

PropertyListValue textArray(const std::vector<std::string>& items) {
    PropertyListArray array;
    for (const auto& item : items) array.push_back(text(item));
    return {array};
}

class LaunchAgentFiles : public GenerationTest {
protected:
    void SetUp() override { helper->ensureDirectories(); }

    PropertyListDictionary readAgent(const fs::path& file) const {
        auto value = parsePropertyList(readFile(file));
        if (!value || !value->dictionary()) {
            // A function that returns a value cannot use the fatal assertions, so a bad file is
            // recorded as a failure and an empty dictionary lets the test go on.
            ADD_FAILURE() << file << " is not a property-list dictionary";
            return {};
        }
        return *value->dictionary();
    }

    // A manifest made the way install makes it, for a fresh verified generation.
    RuntimeManifest installedManifest() const {
        // The folder name is fixed, so a second call in one test writes into the same folder
        // unless the generations are removed in between, as the restore test does.
        const fs::path folder = makeGeneration("6.29.0-abc");
        const GenerationRecord generation = verifyGeneration(*helper, folder, "6.29.0", integrityOf(folder));
        return makeManifest(*helper, generation, std::nullopt, std::nullopt, std::nullopt);
    }

    void writeAgent(const fs::path& file, const PropertyListDictionary& agent,
                    PropertyListFormat format = PropertyListFormat::xml) const {
        writeFile(file, serializePropertyList({agent}, format).value());
    }
};

TEST_F(LaunchAgentFiles, TheServerAgentHasItsTenKeysExactly) {
    const RuntimePaths layout = runtimePaths("/gen/6.29.0-abc");
    // KIV_GLASSES_APP_DIR goes in as /elsewhere and must come out as the package root, while
    // KIV_MANAGED passes through unchanged.
    const PropertyListDictionary agent = serverLaunchAgent(
        *helper, layout, "/usr/bin/node", {{"KIV_MANAGED", "1"}, {"KIV_GLASSES_APP_DIR", "/elsewhere"}});
    const fs::path logs = home.path() / "Library/Logs/Kiv Glasses";
    // Equality covers the whole dictionary, so an extra key fails as a missing one does. With
    // SuccessfulExit false launchd restarts the server after a failed exit but not after a clean
    // one, and ThrottleInterval 10 keeps starts at least ten seconds apart.
    const PropertyListDictionary expected{
        {"Label", text("com.kiv.ziradez-ezoduv")},
        {"ProgramArguments",
         textArray({"/usr/bin/node", "--import", "/gen/6.29.0-abc/node_modules/tsx/dist/esm/index.mjs",
                    "/gen/6.29.0-abc/node_modules/@orrin/ziradez-ezoduv/server/index.ts"})},
        {"WorkingDirectory", text("/gen/6.29.0-abc/node_modules/@orrin/ziradez-ezoduv")},
        {"EnvironmentVariables",
         {PropertyListDictionary{{"KIV_MANAGED", text("1")},
                                 {"KIV_GLASSES_APP_DIR", text("/gen/6.29.0-abc/node_modules/@orrin/ziradez-ezoduv")}}}},
        {"RunAtLoad", {true}},
        {"KeepAlive", {PropertyListDictionary{{"SuccessfulExit", {false}}}}},
        {"ThrottleInterval", {std::int64_t{10}}},
        {"ProcessType", text("Interactive")},
        {"StandardOutPath", text(logs / "server.log")},
        {"StandardErrorPath", text(logs / "server-error.log")},
    };
    EXPECT_EQ(agent, expected);
}

TEST_F(LaunchAgentFiles, TheRecoveryAgentHasItsEightKeysExactly) {
    writeRecoveryLaunchAgent(*helper);
    const fs::path file = home.path() / "Library/LaunchAgents/com.kiv.glasses-control-recovery.plist";
    EXPECT_TRUE(readFile(file).starts_with("<?xml"));
    EXPECT_EQ(modeOf(file), 0600u);
    const fs::path helperLog = home.path() / "Library/Logs/Kiv Glasses/control.log";
    // launchd runs the helper's stable copy with reconcile-automatic at load and then every 60
    // seconds; both output streams share control.log.
    const PropertyListDictionary expected{
        {"Label", text("com.kiv.glasses-control-recovery")},
        {"ProgramArguments",
         textArray({(home.path() / "Library/Application Support/Kiv Control/bin/kiv-control-helper").string(),
                    "reconcile-automatic"})},
        {"RunAtLoad", {true}},
        {"StartInterval", {std::int64_t{60}}},
        {"ProcessType", text("Background")},
        {"StandardOutPath", text(helperLog)},
        {"StandardErrorPath", text(helperLog)},
        // Written under a test home, the agent keeps working in it.
        {"EnvironmentVariables",
         {PropertyListDictionary{{"HOME", text(home.path())}, {"KIV_CONTROL_TEST_HOME", text(home.path())}}}},
    };
    EXPECT_EQ(readAgent(file), expected);
}

TEST_F(LaunchAgentFiles, TheRecoveryAgentCarriesTestSettingsOnlyFromAnHonouredTestHome) {
    // Builds the agent in memory from a helper of its own, so the fixture's helper is not
    // involved. The dictionary is returned as a copy, because the agent it belongs to ends with
    // the statement.
    const auto variablesFor = [](const Environment& environment) {
        KivControlHelper writer{environment};
        return *recoveryLaunchAgent(writer).at("EnvironmentVariables").dictionary();
    };
    Environment testing = home.environment();
    testing["KIV_CONTROL_TEST_API_PORT"] = "45123";
    EXPECT_EQ(variablesFor(testing),
              (PropertyListDictionary{{"HOME", text(home.path())},
                                      {"KIV_CONTROL_TEST_HOME", text(home.path())},
                                      {"KIV_CONTROL_TEST_API_PORT", text("45123")}}));

    // A test home outside /tmp is not honoured: the agent serves the real home alone.
    Environment elsewhere = testing;
    // The port setting is still in this environment, yet the agent carries neither it nor the test
    // home: both depend on the test home being honoured.
    elsewhere["KIV_CONTROL_TEST_HOME"] = "/var/tmp/kiv";
    EXPECT_EQ(variablesFor(elsewhere), (PropertyListDictionary{{"HOME", text(home.path())}}));
}

TEST_F(LaunchAgentFiles, WritingTheServerAgentRunsTheVerifiedGenerationWithItsLaunchEnvironment) {
    RuntimeManifest manifest = installedManifest();
    const fs::path workFolder = home.path() / "work";
    writeFile(workFolder / "CLAUDE.md", "");
    manifest.workDirectory = validatedWorkDirectory(workFolder.string());
    // Three of the four entries clash with values the launch sets itself. KIV_OLLAMA_MODEL alone
    // gets through; KIV_MANAGED ends as 1, HOME as the test home and KIV_GLASSES_APP_DIR as the
    // package root.
    manifest.providerEnvironment = std::map<std::string, std::string>{{"KIV_OLLAMA_MODEL", "llama3"},
                                                                      {"KIV_GLASSES_APP_DIR", "/stale"},
                                                                      {"KIV_MANAGED", "0"},
                                                                      {"HOME", "/somewhere/else"}};
    writeLaunchAgent(*helper, manifest);

    const fs::path file = home.path() / "Library/LaunchAgents/com.kiv.ziradez-ezoduv.plist";
    EXPECT_TRUE(readFile(file).starts_with("<?xml"));
    EXPECT_EQ(modeOf(file), 0600u);
    const PropertyListDictionary agent = readAgent(file);
    const RuntimePaths layout = runtimePaths(manifest.generationPath);
    std::set<std::string> keys;
    for (const auto& [key, value] : agent) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"EnvironmentVariables", "KeepAlive", "Label", "ProcessType",
                                           "ProgramArguments", "RunAtLoad", "StandardErrorPath", "StandardOutPath",
                                           "ThrottleInterval", "WorkingDirectory"}));
    EXPECT_EQ(agent.at("ProgramArguments"),
              textArray({standInNode().string(), "--import", layout.tsx.string(), layout.server.string()}));
    EXPECT_EQ(agent.at("WorkingDirectory"), text(layout.root));

    // The expected map comes from launchEnvironment itself, which alone would hide an error common
    // to both sides; the literal checks after the comparison pin down single values.
    Environment expected = launchEnvironment(*helper, manifest);
    expected["KIV_GLASSES_APP_DIR"] = layout.root.string();
    EXPECT_EQ(stringMapEntry(agent, "EnvironmentVariables"), expected);
    EXPECT_EQ(expected.at("KIV_MANAGED"), "1");
    EXPECT_EQ(expected.at("HOME"), home.path().string());
    EXPECT_EQ(expected.at("KIV_WORKDIR"), workFolder.string());
    EXPECT_EQ(expected.at("KIV_OLLAMA_MODEL"), "llama3");
    EXPECT_EQ(expected.at("KIV_SERVER_GENERATION_ID"), manifest.generationID);
}

TEST_F(LaunchAgentFiles, AFailedCheckLeavesThePreviousAgentUntouched) {
    const RuntimeManifest manifest = installedManifest();
    // The trailing spaces and newline make even a rewrite of the same content visible.
    const std::string previous = "<?xml version=\"1.0\"?><plist><dict/></plist>  \n";
    writeFile(helper->paths().plistURL(), previous);

    struct Case {
        const char* name;
        std::function<RuntimeManifest()> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"node too old",
         [&] {
             // Rewrites the script at the same path, so the manifest needs no change: the node it
             // leads to now reports v20.10.0 and is refused, where v22.1.0 passes.
             useNodeVersion("v20.10.0");
             return manifest;
         },
         "Configured Node.js is unavailable or too old."},
        {"node does not run",
         [&] {
             useNodeVersion("");
             return manifest;
         },
         "Configured Node.js is unavailable or too old."},
        {"recorded node is gone",
         [&] {
             RuntimeManifest changed = manifest;
             changed.nodePath = (home.path() / "no-node").string();
             return changed;
         },
         "Configured Node.js is unavailable or too old."},
        {"generation altered",
         [&] {
             // The node is good here, so the refusal comes from the launcher digest in the
             // manifest. Nothing repairs the folder afterwards, so a row added below would start
             // from an altered generation.
             writeFile(runtimePaths(manifest.generationPath).launcher, "// tampered\n");
             return manifest;
         },
         "The active server generation failed its integrity check."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const RuntimeManifest arranged = testCase.arrange();
        // The helper is dereferenced after arrange has run, since useNodeVersion replaces the
        // object and a reference taken earlier would dangle.
        EXPECT_EQ(helperErrorOf([&] { writeLaunchAgent(*helper, arranged); }), testCase.message);
        EXPECT_EQ(readFile(helper->paths().plistURL()), previous);
        // Gives the next case a working node, so that it fails for its own reason.
        useNodeVersion("v22.1.0");
    }
}

TEST_F(LaunchAgentFiles, AManifestWithoutNodeTakesTheFirstNodeFound) {
    RuntimeManifest manifest = installedManifest();
    manifest.nodePath.reset();
    writeLaunchAgent(*helper, manifest);
    const PropertyListDictionary agent = readAgent(helper->paths().plistURL());
    EXPECT_EQ(agent.at("ProgramArguments").array()->front(), text(standInNode()));
}

// --- Recovery agent validity --------------------------------------------------------------------

TEST_F(LaunchAgentFiles, RecoveryAgentValidityTable) {
    const HelperPaths& paths = helper->paths();
    const PropertyListDictionary written = recoveryLaunchAgent(*helper);
    // Copies the valid agent and sets one key, or drops it when value is empty, so a case made
    // with it differs from the valid agent in one place.
    const auto with = [&](const std::string& key, std::optional<PropertyListValue> value) {
        PropertyListDictionary agent = written;
        if (value)
            agent[key] = *value;
        else
            agent.erase(key);
        return agent;
    };
    struct Case {
        const char* name;
        std::optional<PropertyListDictionary> agent;  // nothing: no file
        bool stableCopy;
        bool valid;
        PropertyListFormat format = PropertyListFormat::xml;
    };
    const std::string bundled = "/Applications/Kiv Control.app/Contents/MacOS/kiv-control-helper";
    // Label, arguments, RunAtLoad and an integer StartInterval of 60 decide validity, along with
    // the stable copy on disk. The process type may differ and the environment may be absent. An
    // interval of 120 fails, and so does 60 given as text.
    const std::vector<Case> cases = {
        {"as written", written, true, true},
        {"binary form", written, true, true, PropertyListFormat::binary},
        {"no stable copy", written, false, false},
        {"no agent file", std::nullopt, true, false},
        {"other process type", with("ProcessType", text("Interactive")), true, true},
        {"other log and environment", with("EnvironmentVariables", std::nullopt), true, true},
        {"every two minutes", with("StartInterval", PropertyListValue{std::int64_t{120}}), true, false},
        {"interval as text", with("StartInterval", text("60")), true, false},
        {"no interval", with("StartInterval", std::nullopt), true, false},
        {"helper inside the application", with("ProgramArguments", textArray({bundled, "reconcile-automatic"})), true,
         false},
        {"another subcommand", with("ProgramArguments", textArray({paths.stableHelper().string(), "reconcile"})), true,
         false},
        {"not run at load", with("RunAtLoad", PropertyListValue{false}), true, false},
        {"other label", with("Label", text("com.kiv.ziradez-ezoduv")), true, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both files are cleared first, so a row with no agent or no stable copy does not pick up
        // what the row before left; removing a file that is not there is no error.
        fs::remove(paths.recoveryPlistURL());
        fs::remove(paths.stableHelper());
        if (testCase.stableCopy) writeFile(paths.stableHelper(), "#!/bin/sh\n");
        if (testCase.agent) writeAgent(paths.recoveryPlistURL(), *testCase.agent, testCase.format);
        EXPECT_EQ(recoveryLaunchAgentValid(*helper), testCase.valid);
    }
}

TEST_F(LaunchAgentFiles, ARecoveryFileThatIsNoDictionaryIsInvalid) {
    // The stable copy is in place, so the answer rests on the agent file alone.
    writeFile(helper->paths().stableHelper(), "#!/bin/sh\n");
    writeFile(helper->paths().recoveryPlistURL(),
              serializePropertyList({PropertyListArray{}}, PropertyListFormat::xml).value());
    EXPECT_FALSE(recoveryLaunchAgentValid(*helper));
    // The label is right but the text is JSON, not a property list; the check answers false
    // instead of throwing.
    writeFile(helper->paths().recoveryPlistURL(), "{\"Label\": \"com.kiv.glasses-control-recovery\"}");
    EXPECT_FALSE(recoveryLaunchAgentValid(*helper));
}

// --- Legacy agents ------------------------------------------------------------------------------

// A server agent as older installers wrote it: binary form, an application folder of its own,
// settings in its environment.
PropertyListDictionary legacyAgent(const PropertyListDictionary& environment) {
    return {{"Label", text("com.kiv.ziradez-ezoduv")},
            {"ProgramArguments", textArray({"/usr/local/bin/node", "/Users/me/kiv/server/index.js"})},
            {"EnvironmentVariables", {environment}},
            {"KeepAlive", {true}}};
}

TEST_F(LaunchAgentFiles, ALegacyBinaryAgentIsReadForItsSettingsAndWorkFolder) {
    const fs::path workFolder = home.path() / "legacy-work";
    writeFile(workFolder / "AGENTS.md", "");
    // The newline at the end of KIV_LAUNCH_DIR must be dropped from the work folder. Lower-case
    // http_proxy and KIV_API_TOKEN are left out of the captured settings without a refusal, unlike
    // the upper-case HTTP_PROXY of the next test.
    writeAgent(helper->paths().plistURL(),
               legacyAgent({{"KIV_OLLAMA_MODEL", text("qwen")},
                            {"KIV_HARNESS", text("")},
                            {"http_proxy", text("http://proxy")},
                            {"KIV_API_TOKEN", text("secret")},
                            {"KIV_LAUNCH_DIR", text(workFolder.string() + "\n")}}),
               PropertyListFormat::binary);
    EXPECT_EQ(configuredWorkDirectory(*helper), workFolder.string());

    RuntimeManifest previous{.version = "6.20.0",
                             .generationPath = "/gen/old",
                             .installedAt = "2026-01-01T00:00:00Z",
                             .previousVersions = {}};
    previous.providerEnvironment =
        std::map<std::string, std::string>{{"KIV_HARNESS", "codex"}, {"KIV_OLLAMA_MODEL", "llama3"}};
    // The agent's settings win over the previous manifest's, so qwen replaces llama3, but the
    // agent's empty KIV_HARNESS does not erase codex.
    EXPECT_EQ(captureProviderEnvironment(*helper, previous),
              (std::map<std::string, std::string>{{"KIV_HARNESS", "codex"}, {"KIV_OLLAMA_MODEL", "qwen"}}));
}

TEST_F(LaunchAgentFiles, ALegacyAgentWithExecutionSettingsIsRefusedNamingThemInOrder) {
    // HTTP_PROXY is given first, yet the message lists DYLD_INSERT_LIBRARIES before it, in
    // alphabetical order. KIV_HARNESS is an accepted setting and is not named.
    writeAgent(helper->paths().plistURL(),
               legacyAgent({{"HTTP_PROXY", text("http://proxy")},
                            {"DYLD_INSERT_LIBRARIES", text("/tmp/x.dylib")},
                            {"KIV_HARNESS", text("claude")}}),
               PropertyListFormat::binary);
    EXPECT_EQ(helperErrorOf([&] { captureProviderEnvironment(*helper, std::nullopt); }),
              "Unsupported legacy execution environment: DYLD_INSERT_LIBRARIES, HTTP_PROXY. Adoption is refused.");
}

TEST_F(LaunchAgentFiles, ALegacyAgentWhoseEnvironmentIsNotAllTextContributesNothing) {
    // One integer among the values is enough to discard the whole environment: KIV_HARNESS is
    // text, yet it is not captured, and no error is raised.
    writeAgent(helper->paths().plistURL(),
               legacyAgent({{"KIV_HARNESS", text("claude")}, {"NODE_OPTIONS", {std::int64_t{1}}}}));
    EXPECT_EQ(captureProviderEnvironment(*helper, std::nullopt), (std::map<std::string, std::string>{}));
    EXPECT_EQ(configuredWorkDirectory(*helper), std::nullopt);
}

// --- Byte-exact restore --------------------------------------------------------------------------

TEST_F(LaunchAgentFiles, APreviousAgentIsPutBackByteForByte) {
    EXPECT_EQ(launchAgentPlistBytes(*helper), std::nullopt);

    // Formatting and a comment that no serialiser would reproduce, in binary and in XML form.
    const std::string binary =
        serializePropertyList({legacyAgent({{"KIV_HARNESS", text("claude")}})}, PropertyListFormat::binary).value();
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- hand edited -->\n<plist version=\"1.0\">"
        "<dict>\t<key>Label</key> <string>com.kiv.ziradez-ezoduv</string></dict></plist>";
    for (const std::string& original : {binary, xml}) {
        writeFile(helper->paths().plistURL(), original);
        // Mode 0644 before, 0600 after: the restore brings back the bytes but not the wider mode.
        fs::permissions(helper->paths().plistURL(), fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::others_read);
        const std::optional<std::string> saved = launchAgentPlistBytes(*helper);
        // Fatal, because saved is dereferenced below.
        ASSERT_EQ(saved, original);

        writeLaunchAgent(*helper, installedManifest());
        // Makes sure the original was really replaced, or the restore would prove nothing.
        ASSERT_NE(readFile(helper->paths().plistURL()), original);

        restoreLaunchAgentPlist(*helper, *saved);
        EXPECT_EQ(readFile(helper->paths().plistURL()), original);
        EXPECT_EQ(modeOf(helper->paths().plistURL()), 0600u);
        fs::remove_all(helper->paths().generations());
    }
}

}  // namespace
