// Making the active manifest: which generations it keeps for rollback, the fields it derives from
// the generation, the node it checks, and the work folder it accepts.

#include "frame/property_list.h"
#include "process/tool_lookup.h"
#include "verbs/manifest_making.h"

#include <unistd.h>

#include "generation_fixture.h"
#include "generations/generation_verification.h"
#include "state/state_files.h"
#include "state/work_folder.h"
#include "support/helper_error_text.h"

namespace fs = std::filesystem;

namespace {

GenerationRecord generationAt(const std::string& version, const std::string& path) {
    return {.version = version, .path = path, .launcherSHA256 = std::string(64, version.back())};
}

class ManifestMaking : public GenerationTest {
protected:
    GenerationRecord fresh = verifyGeneration(*helper, makeGeneration("6.29.0-abc"), "6.29.0", std::nullopt);
    GenerationRecord a = generationAt("6.28.0", "/gen/a");
    GenerationRecord b = generationAt("6.27.0", "/gen/b");
    GenerationRecord c = generationAt("6.26.0", "/gen/c");

    RuntimeManifest activeOn(const GenerationRecord& generation, std::vector<GenerationRecord> retained) const {
        return {.version = generation.version,
                .generationPath = generation.path,
                .installedAt = "2026-01-01T00:00:00Z",
                .previousVersions = versionsOf(retained),
                .launcherSHA256 = generation.launcherSHA256,
                .retainedGenerations = retained};
    }

    std::vector<GenerationRecord> retainedBy(const GenerationRecord& generation,
                                             const std::optional<RuntimeManifest>& previous,
                                             const std::optional<std::vector<GenerationRecord>>& retained) const {
        return makeManifest(*helper, generation, std::nullopt, previous, retained).retainedGenerations.value();
    }

    fs::path workspace(const std::string& name, const std::string& marker = "AGENTS.md") const {
        const fs::path folder = home.path() / name;
        writeFile(folder / marker, "# workspace\n");
        return folder;
    }
};

TEST_F(ManifestMaking, DerivesEveryFieldFromTheGenerationTheNodeAndTheClock) {
    const RuntimeManifest manifest = makeManifest(*helper, fresh, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(manifest, (RuntimeManifest{.version = "6.29.0",
                                         .generationPath = fresh.path,
                                         .installedAt = "2026-05-01T09:30:00Z",
                                         .previousVersions = {},
                                         .schemaVersion = 2,
                                         .registryIntegrity = std::nullopt,
                                         .launcherSHA256 = fresh.launcherSHA256,
                                         .packageJSONSHA256 = fresh.packageJSONSHA256,
                                         .generationID = fresh.launcherSHA256->substr(0, 24),
                                         .nodePath = standInNode().string(),
                                         .providerEnvironment = std::map<std::string, std::string>{},
                                         .retainedGenerations = std::vector<GenerationRecord>{},
                                         .desiredState = "running"}));
}

TEST_F(ManifestMaking, KeepsAtMostTwoEarlierGenerationsMostRecentFirst) {
    struct Case {
        const char* name;
        GenerationRecord generation;
        std::optional<RuntimeManifest> previous;
        std::optional<std::vector<GenerationRecord>> retained;
        std::vector<GenerationRecord> expected;
    };
    const std::vector<Case> cases = {
        {"first install", fresh, std::nullopt, std::nullopt, {}},
        {"update over A retaining B, C", fresh, activeOn(a, {b, c}), std::nullopt, {a, b}},
        {"reinstall of the active folder", a, activeOn(a, {b, c}), std::nullopt, {b, c}},
        {"rollback names what to keep", fresh, std::nullopt, std::vector{a, b, c}, {a, b}},
        {"the same folder twice is kept once", fresh, std::nullopt, std::vector{b, b, c}, {b, c}},
        {"caller's list comes between the old active and its retained",
         fresh,
         activeOn(a, {b}),
         std::vector{c},
         {a, c}},
        {"the new folder is never retained", fresh, activeOn(a, {fresh, b}), std::nullopt, {a, b}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const RuntimeManifest manifest =
            makeManifest(*helper, testCase.generation, std::nullopt, testCase.previous, testCase.retained);
        EXPECT_EQ(manifest.retainedGenerations, testCase.expected);
        EXPECT_EQ(manifest.previousVersions, versionsOf(testCase.expected));
    }
}

TEST_F(ManifestMaking, CarriesOnlyAllowListedProviderSettingsFromThePreviousManifest) {
    RuntimeManifest previous = activeOn(a, {});
    previous.providerEnvironment =
        std::map<std::string, std::string>{{"KIV_OLLAMA_MODEL", "llama3"}, {"KIV_API_TOKEN", "secret"}};
    EXPECT_EQ(makeManifest(*helper, fresh, std::nullopt, previous, std::nullopt).providerEnvironment,
              (std::map<std::string, std::string>{{"KIV_OLLAMA_MODEL", "llama3"}}));

    previous.providerEnvironment = std::map<std::string, std::string>{{"NODE_OPTIONS", "--inspect"}};
    EXPECT_EQ(helperErrorOf([&] { makeManifest(*helper, fresh, std::nullopt, previous, std::nullopt); }),
              "Unsupported execution environment in prior runtime: NODE_OPTIONS. Remove it before adoption.");
}

TEST_F(ManifestMaking, AGenerationWithoutLauncherDigestGetsAFreshIdentifier) {
    GenerationRecord legacy{.version = "6.20.0", .path = "/gen/legacy"};
    const std::string first =
        makeManifest(*helper, legacy, std::nullopt, std::nullopt, std::nullopt).generationID.value();
    const std::string second =
        makeManifest(*helper, legacy, std::nullopt, std::nullopt, std::nullopt).generationID.value();
    EXPECT_EQ(first.size(), 24u);
    EXPECT_NE(first, second);
}

TEST_F(ManifestMaking, RefusesANodeThatIsTooOldOrDoesNotRun) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v20.10.0", "Node.js 20.11 or newer is required (found 20.10.0)."},
        {"", "Node.js 20.11 or newer is required (found unavailable)."},
    };
    for (const auto& [printed, message] : cases) {
        SCOPED_TRACE(printed);
        useNodeVersion(printed);
        EXPECT_EQ(helperErrorOf([&] { makeManifest(*helper, fresh, std::nullopt, std::nullopt, std::nullopt); }),
                  message);
    }
    useNodeVersion("v20.11.0");
    EXPECT_EQ(makeManifest(*helper, fresh, std::nullopt, std::nullopt, std::nullopt).nodePath, standInNode().string());
}

TEST_F(ManifestMaking, WithoutAnyNodeTheManifestIsRefused) {
    Environment environment = home.environment();
    environment["PATH"] = "";
    KivControlHelper bare(environment, clock);
    if (findExecutable(bare, "node")) GTEST_SKIP() << "this host has node in a fixed folder of the search";
    EXPECT_EQ(helperErrorOf([&] { makeManifest(bare, fresh, std::nullopt, std::nullopt, std::nullopt); }),
              "Node.js not found");
}

TEST_F(ManifestMaking, StoresTheValidatedWorkFolderAndPassesItsRefusalOn) {
    const fs::path folder = workspace("projects/main");
    fs::create_symlink(folder, home.path() / "main-link");
    EXPECT_EQ(
        makeManifest(*helper, fresh, (home.path() / "main-link").string(), std::nullopt, std::nullopt).workDirectory,
        folder.string());
    EXPECT_EQ(makeManifest(*helper, fresh, std::string(), std::nullopt, std::nullopt).workDirectory, std::nullopt);
    EXPECT_EQ(helperErrorOf(
                  [&] { makeManifest(*helper, fresh, (home.path() / "gone").string(), std::nullopt, std::nullopt); }),
              "Selected work folder does not exist.");
}

// --- Work folder ------------------------------------------------------------------------------

const std::string kNotWorkspace =
    "Selected folder is not a Kiv workspace (AGENTS.md, CLAUDE.md, or .kiv/manifest.json is required).";

TEST_F(ManifestMaking, WorkFolderValidationTable) {
    const fs::path agents = workspace("agents");
    const fs::path claude = workspace("claude", "CLAUDE.md");
    const fs::path kiv = workspace("kiv", ".kiv/manifest.json");
    const fs::path markerFolder = home.path() / "marker-folder";
    fs::create_directories(markerFolder / "AGENTS.md");
    fs::create_directories(home.path() / "plain");
    writeFile(home.path() / "a-file", "text");
    fs::create_symlink(agents, home.path() / "link");

    struct Case {
        std::optional<std::string> argument;
        std::optional<std::string> result;
        std::string message;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, ""},
        {"", std::nullopt, ""},
        {agents.string(), agents.string(), ""},
        {claude.string() + "/", claude.string(), ""},
        {kiv.string(), kiv.string(), ""},
        {markerFolder.string(), markerFolder.string(), ""},
        {(home.path() / "link").string(), agents.string(), ""},
        {(home.path() / "plain/../agents/.").string(), agents.string(), ""},
        {(home.path() / "missing").string(), std::nullopt, "Selected work folder does not exist."},
        {(home.path() / "a-file").string(), std::nullopt, "Selected work folder does not exist."},
        {(home.path() / "plain").string(), std::nullopt, kNotWorkspace},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.argument.value_or("(none)"));
        std::optional<std::string> result;
        EXPECT_EQ(helperErrorOf([&] { result = validatedWorkDirectory(testCase.argument); }), testCase.message);
        EXPECT_EQ(result, testCase.result);
    }
}

TEST_F(ManifestMaking, AFolderKivCannotEnterIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may enter every folder";
    const fs::path folder = workspace("locked");
    fs::permissions(folder, fs::perms::owner_write);
    EXPECT_EQ(helperErrorOf([&] { validatedWorkDirectory(folder.string()); }),
              "Selected work folder is not readable and traversable by Kiv.");
    fs::permissions(folder, fs::perms::owner_all);
}

class ConfiguredWorkFolder : public ManifestMaking {
protected:
    void writeAgentVariables(const std::map<std::string, std::string>& variables) const {
        PropertyListDictionary entries;
        for (const auto& [key, value] : variables) entries[key] = {value};
        PropertyListDictionary agent{{"Label", {std::string("com.kiv.ziradez-ezoduv")}},
                                     {"EnvironmentVariables", {entries}}};
        writeFile(helper->paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::binary).value());
    }

    void saveManifestWithWorkFolder(const std::string& folder) const {
        fs::create_directories(helper->paths().runtimeRoot());
        RuntimeManifest manifest = activeOn(a, {});
        manifest.workDirectory = folder;
        saveManifest(*helper, manifest);
    }
};

TEST_F(ConfiguredWorkFolder, TheManifestsFolderComesFirst) {
    const fs::path stored = workspace("stored");
    saveManifestWithWorkFolder(stored.string());
    writeAgentVariables({{"KIV_WORKDIR", workspace("from-agent").string()}});
    EXPECT_EQ(configuredWorkDirectory(*helper), stored.string());
}

TEST_F(ConfiguredWorkFolder, ADeletedManifestFolderFallsBackToTheAgentsTrimmedValue) {
    saveManifestWithWorkFolder((home.path() / "deleted").string());
    const fs::path fromAgent = workspace("from-agent");
    writeAgentVariables({{"KIV_WORKDIR", "  " + fromAgent.string() + "\n"}});
    EXPECT_EQ(configuredWorkDirectory(*helper), fromAgent.string());
}

TEST_F(ConfiguredWorkFolder, AgentKeysAreTriedInOrderSkippingInvalidOnes) {
    const fs::path launchDir = workspace("launch-dir");
    writeAgentVariables({{"KIV_WORKDIR", (home.path() / "gone").string()},
                         {"DIROR_EROREZE_REDUVUV", " "},
                         {"KIV_LAUNCH_DIR", launchDir.string()}});
    EXPECT_EQ(configuredWorkDirectory(*helper), launchDir.string());

    writeAgentVariables({{"KIV_WORKDIR", (home.path() / "gone").string()}});
    EXPECT_EQ(configuredWorkDirectory(*helper), std::nullopt);
}

TEST_F(ConfiguredWorkFolder, NothingConfiguredIsNoFolder) {
    EXPECT_EQ(configuredWorkDirectory(*helper), std::nullopt);
    writeFile(helper->paths().plistURL(), "not a property list");
    EXPECT_EQ(configuredWorkDirectory(*helper), std::nullopt);
}

}  // namespace
