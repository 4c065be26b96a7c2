// One release resolved and staged end to end: real npm against the loopback registry, which
// serves the fake server package, into a test home. Tests that stage a release many times replay
// real npm's first staging of it instead; a replayed staging must be that same generation.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "install/npm_staging.h"
#include "support/servers/fake_registry.h"
#include "support/servers/npm_replay.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace fs = std::filesystem;

namespace {

std::string packageVersion(const fs::path& packageJSON) {
    std::ifstream input(packageJSON);
    return nlohmann::json::parse(input).at("version").get<std::string>();
}

// Every item under `folder` by its relative path: its permission bits, and its bytes or where it links.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string mode = std::to_string(modeOf(item.path())) + " ";
        const std::string name = fs::relative(item.path(), folder).string();
        if (item.is_symlink()) tree[name] = mode + "-> " + fs::read_symlink(item.path()).string();
        else if (item.is_regular_file()) tree[name] = mode + readFile(item.path());
        else tree[name] = mode + "folder";
    }
    return tree;
}

TEST(StagingFromRegistry, StagesAndVerifiesARealGenerationWithRealNpm) {
    if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    TempHome home;
    FakeRegistry registry;
    KivControlHelper helper(registry.npmEnvironment(home));

    const RegistryRelease release = resolveVersion(helper, "6.29.0");
    ASSERT_EQ(release.version, "6.29.0");
    ASSERT_TRUE(release.integrity.starts_with("sha512-"));

    const GenerationRecord record = stageGeneration(helper, release.version, release.integrity);

    const fs::path folder = record.path;
    const RuntimePaths layout = runtimePaths(folder);
    ASSERT_TRUE(record.launcherSHA256);
    EXPECT_EQ(folder, helper.paths().generations() / ("6.29.0-" + record.launcherSHA256->substr(0, 12)));
    EXPECT_EQ(record, verifyGeneration(helper, folder, "6.29.0", release.integrity));
    EXPECT_EQ(record.version, "6.29.0");
    EXPECT_EQ(record.registryIntegrity, release.integrity);
    EXPECT_EQ(registryIntegrity(registryArtifact(folder)), release.integrity);
    EXPECT_EQ(record.launcherSHA256, sha256(layout.launcher));
    EXPECT_EQ(record.packageJSONSHA256, sha256(layout.packageJSON));
    EXPECT_EQ(packageVersion(layout.packageJSON), "6.29.0");
    EXPECT_TRUE(fs::is_regular_file(layout.server));
    EXPECT_TRUE(fs::is_regular_file(layout.tsx)) << "the loader dependency was installed from the registry";
    EXPECT_TRUE(fs::is_empty(helper.paths().stagingRoot()));
    EXPECT_TRUE(fs::is_directory(FakeRegistry::npmCache(home))) << "npm kept its cache in the test home";
}

TEST(StagingFromRegistry, AReplayedStagingIsTheGenerationRealNpmStagedAndAsksNoRegistry) {
    if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    FakeRegistry registry;
    NpmReplay replay;
    TempHome firstHome;
    KivControlHelper first(replay.environmentFor(registry.npmEnvironment(firstHome)));
    const RegistryRelease release = resolveVersion(first, "6.29.0");
    const GenerationRecord staged = stageGeneration(first, release.version, release.integrity);
    const auto stagedTree = treeOf(staged.path);

    // Each later staging, in a home of its own, finds no registry where npm would ask, and then
    // changes its generation as a row may; the next one is still what real npm staged.
    const int nothingListens = unusedLoopbackPort();
    for (const char* staging : {"second", "third"}) {
        SCOPED_TRACE(staging);
        TempHome laterHome;
        Environment offline = replay.environmentFor(registry.npmEnvironment(laterHome));
        offline["NPM_CONFIG_REGISTRY"] = "http://127.0.0.1:" + std::to_string(nothingListens) + "/";
        offline["NPM_CONFIG_FETCH_RETRIES"] = "0";  // a refused connection is the answer, not a reason to wait
        KivControlHelper later(offline);
        const RegistryRelease resolvedAgain = resolveVersion(later, "6.29.0");
        EXPECT_EQ(resolvedAgain.version, release.version);
        EXPECT_EQ(resolvedAgain.integrity, release.integrity);
        const GenerationRecord replayed = stageGeneration(later, release.version, release.integrity);
        EXPECT_EQ(fs::path(replayed.path).filename(), fs::path(staged.path).filename());
        EXPECT_EQ(replayed.launcherSHA256, staged.launcherSHA256);
        EXPECT_EQ(treeOf(replayed.path), stagedTree);
        EXPECT_TRUE(fs::is_empty(later.paths().stagingRoot()));

        // A release the real npm never staged is no replay: it is asked of the registry, which is not there.
        EXPECT_THROW(resolveVersion(later, "6.30.1"), std::exception);

        writeFile(runtimePaths(replayed.path).launcher, "a launcher changed after staging");
        fs::permissions(runtimePaths(replayed.path).tsx, fs::perms::owner_read, fs::perm_options::replace);
    }
}

}  // namespace
