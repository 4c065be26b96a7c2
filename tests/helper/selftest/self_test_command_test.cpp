// The two self-test subcommands as the built helper runs them: the isolation refusal, the lock
// child's crash, and a whole run in a fresh home.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "frame/kiv_control_helper.h"
#include "state/mutation_lock.h"
#include "support/build_tree.h"
#include "support/run_program.h"
#include "support/sanitized_build.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// The whole suite's passing evaluations, as the run counts them.
constexpr int kSelfTestPasses = 736;

const std::string kIsolationRefusal =
    R"({"details":{},"message":"self-test lock harness requires an isolated temporary home","ok":false})";

// Only what the run needs: no exported server keys or agent paths of the machine running the tests.
Environment bareEnvironment(const std::filesystem::path& home, const std::optional<std::string>& testHome) {
    Environment environment{{"PATH", "/usr/bin:/bin"}, {"HOME", home.string()}};
    if (testHome) environment["KIV_CONTROL_TEST_HOME"] = *testHome;
    return environment;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::filesystem::path crashMarker(const TempHome& home) {
    return KivControlHelper(home.environment()).paths().runtimeRoot() / "lock-holder-crashed";
}

TEST(SelfTestIsolation, BothSubcommandsRefuseAHomeTheFrameDoesNotHonourAndTouchNothing) {
    TempHome home;
    TempHome outside;
    const auto link = home.path().parent_path() / (home.path().filename().string() + "-link");
    std::filesystem::create_directory_symlink("/usr", link);
    const std::optional<std::string> refusedHomes[] = {
        std::nullopt,
        "/tmpx/kiv-home",
        "tmp/kiv-home",
        "/TMP/kiv-home",
        "/tmp/../" + outside.path().relative_path().string() + "/../../usr",
        link.string(),
    };
    for (const char* command : {"self-test", "self-test-lock-crash"}) {
        for (const auto& testHome : refusedHomes) {
            const ProgramRun run = runHelper({command}, bareEnvironment(home.path(), testHome));
            EXPECT_EQ(run.standardOutput, kIsolationRefusal + "\n") << command << " " << testHome.value_or("(unset)");
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_TRUE(std::filesystem::is_empty(home.path())) << command << " wrote into the real home";
        }
    }
    std::filesystem::remove(link);
}

// The runs above give the helper only PATH and HOME, none of the suite's sanitizer variables: its
// leak check at exit must still skip the runtime's guess at where a library opened at run time
// keeps its thread-local storage, which crashed the check of a self-test whose checks all passed.
// Each program the helper starts with an environment of its own choosing checks the same way.
TEST(SelfTestSanitizedPrograms, ABareEnvironmentStillLeavesTheThreadLocalStorageGuessOff) {
#if defined(KIV_ADDRESS_SANITIZED)
    for (const char* program : {kiv_build::helperBinary, kiv_build::launchdBinary}) {
        // help=1 prints every option with the value it holds before the program runs.
        const ProgramRun run = runProgram(program, {"--version"}, {{"ASAN_OPTIONS", "help=1"}});
        const auto option = run.standardError.find("\tintercept_tls_get_addr\n");
        ASSERT_NE(option, std::string::npos) << program << run.standardError.substr(0, 400);
        const auto value = run.standardError.find("(Current Value: ", option);
        EXPECT_EQ(run.standardError.substr(value, 22), "(Current Value: false)") << program;
    }
#else
    GTEST_SKIP() << "only a build with AddressSanitizer has the option";
#endif
}

TEST(SelfTestLockCrash, TheChildDiesHoldingTheLockAndTheNextTakesItAtOnce) {
    TempHome home;
    for (int round = 0; round < 2; ++round) {
        const ProgramRun run = runHelper({"self-test-lock-crash"}, bareEnvironment(home.path(), home.path().string()));
        EXPECT_EQ(run.exitStatus, 128 + 9) << run.standardOutput << run.standardError;
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(fileText(crashMarker(home)), "locked\n");
    }
    const auto lockFile = crashMarker(home).parent_path() / "operation.lock";
    EXPECT_TRUE(fileText(lockFile).starts_with("pid=")) << "the dead child's line stays in the lock file";
}

TEST(SelfTestLockCrash, WhileAnotherProcessHoldsTheLockTheChildIsRefusedAndWritesNoMarker) {
    TempHome home;
    const KivControlHelper holder(home.environment());
    const MutationLock lock(holder);
    const ProgramRun run = runHelper({"self-test-lock-crash"}, bareEnvironment(home.path(), home.path().string()));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(json::parse(run.standardOutput)["message"],
              "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the "
              "current helper exits.");
    EXPECT_FALSE(std::filesystem::exists(crashMarker(home)));
}

std::string passingReply() {
    const std::string count = std::to_string(kSelfTestPasses);
    return R"({"details":{"tests":)" + count + R"(},"message":")" + count +
           " deterministic helper tests passed\",\"ok\":true}\n";
}

TEST(SelfTestRunCommand, AFixtureStepThatCannotWriteEndsTheRunWithItsOwnErrorUncounted) {
    TempHome home;
    // A folder where the session list cache file belongs: the cache check's write cannot replace it.
    const auto cacheFile = KivControlHelper(home.environment()).paths().support() / "session-list-cache.json";
    std::filesystem::create_directories(cacheFile / "occupied");
    const ProgramRun run = runHelper({"self-test"}, bareEnvironment(home.path(), home.path().string()));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardOutput,
              R"({"details":{},"message":"Could not atomically commit durable state.","ok":false})" "\n");
}

TEST(SelfTestRunCommand, AFreshTestHomePassesEveryCheckAndRepliesWithTheCount) {
    TempHome home;
    const ProgramRun run = runHelper({"self-test"}, bareEnvironment(home.path(), home.path().string()));
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.standardOutput, passingReply());
}

// Calendar lookups and local listing dates go through named zones, never the machine's own
// offset: a zone 45 minutes off the hour gives the same verdicts.
TEST(SelfTestRunCommand, AZoneWithAQuarterHourOffsetPassesEveryCheckToo) {
    TempHome home;
    Environment environment = bareEnvironment(home.path(), home.path().string());
    environment["TZ"] = "Asia/Kathmandu";
    const ProgramRun run = runHelper({"self-test"}, environment);
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.standardOutput, passingReply());
}

// Every fixture folder lies in the system temporary folder and goes when the run ends.
TEST(SelfTestRunCommand, APassingRunLeavesTheTemporaryFolderAsItFoundIt) {
    TempHome home;
    TempHome temporary;
    Environment environment = bareEnvironment(home.path(), home.path().string());
    environment["TMPDIR"] = temporary.path().string();
    const ProgramRun run = runHelper({"self-test"}, environment);
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.standardOutput, passingReply());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST(SelfTestRunCommand, AHomeSeededToFailOneCheckEndsWithThatChecksTextAndNoCount) {
    TempHome home;
    // A third meeting domain where the discovery check expects exactly two.
    std::filesystem::create_directories(home.path() / "selftest-ops" / "zeta" / "meetings");
    const ProgramRun run = runHelper({"self-test"}, bareEnvironment(home.path(), home.path().string()));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(json::parse(run.standardOutput),
              (json{{"details", json::object()},
                    {"message",
                     "self-test failed: discovery must find arbitrary domain names and skip non-domains, got "
                     "[\"QRS trial\", \"harborway\", \"zeta\"]"},
                    {"ok", false}}));
}

TEST(SelfTestRunCommand, TheGalleryChecksFollowTheCatalogAddressTheHelperReads) {
    TempHome home;
    Environment environment = bareEnvironment(home.path(), home.path().string());
    environment["KIV_CONTROL_TEST_OPENPETS_CATALOG_URL"] = "https://pets.gallery.test/catalog.json";
    const ProgramRun run = runHelper({"self-test"}, environment);
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
}

TEST(SelfTestRunCommand, ACatalogAddressWithoutAHostFailsTheFirstGalleryCheck) {
    TempHome home;
    Environment environment = bareEnvironment(home.path(), home.path().string());
    environment["KIV_CONTROL_TEST_OPENPETS_CATALOG_URL"] = "file:///catalog.json";
    const ProgramRun run = runHelper({"self-test"}, environment);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardOutput,
              R"({"details":{},"message":"self-test failed: a live catalog preview URL must be accepted","ok":false})"
              "\n");
}

}  // namespace
