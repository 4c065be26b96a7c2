// One release resolved and staged end to end: real npm against the loopback registry, which
// serves the fake server package, into a test home.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frame/kiv_control_helper.h"
#include "runtime/digests.h"
#include "runtime/generation_layout.h"
#include "runtime/generation_verification.h"
#include "runtime/npm_staging.h"
#include "support/fake_registry.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::string packageVersion(const fs::path& packageJSON) {
    std::ifstream input(packageJSON);
    return nlohmann::json::parse(input).at("version").get<std::string>();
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
    EXPECT_EQ(folder, helper.paths().generations / ("6.29.0-" + record.launcherSHA256->substr(0, 12)));
    EXPECT_EQ(record, verifyGeneration(helper, folder, "6.29.0", release.integrity));
    EXPECT_EQ(record.version, "6.29.0");
    EXPECT_EQ(record.registryIntegrity, release.integrity);
    EXPECT_EQ(registryIntegrity(registryArtifact(folder)), release.integrity);
    EXPECT_EQ(record.launcherSHA256, sha256(layout.launcher));
    EXPECT_EQ(record.packageJSONSHA256, sha256(layout.packageJSON));
    EXPECT_EQ(packageVersion(layout.packageJSON), "6.29.0");
    EXPECT_TRUE(fs::is_regular_file(layout.server));
    EXPECT_TRUE(fs::is_regular_file(layout.tsx)) << "the loader dependency was installed from the registry";
    EXPECT_TRUE(fs::is_empty(helper.paths().stagingRoot));
    EXPECT_TRUE(fs::is_directory(FakeRegistry::npmCache(home))) << "npm kept its cache in the test home";
}

}  // namespace
