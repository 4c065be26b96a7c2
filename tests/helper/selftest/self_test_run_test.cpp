// The run scope every check goes through: what counts, what a failure says, and what is put back
// however the run is left.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "frame/kiv_control_helper.h"
#include "selftest/run/self_test_run.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"

namespace {

constexpr const char* kAgentVariable = "KIV_CURSOR_AGENT_BIN";

class SelfTestRunTest : public ::testing::Test {
protected:
    TempHome home;
    KivControlHelper helper{home.environment()};
};

TEST_F(SelfTestRunTest, EachPassingConditionCountsOnceAndAFailureStopsTheCount) {
    SelfTestRun run(helper);
    int evaluations = 0;
    for (int pass = 0; pass < 3; ++pass)
        run.expect([&] { return ++evaluations > 0; }, "pass " + std::to_string(pass) + " counts");
    EXPECT_EQ(run.passes(), 3);
    EXPECT_EQ(helperErrorOf([&] { run.expect([&] { return ++evaluations < 0; }, "the fourth fails"); }),
              "self-test failed: the fourth fails");
    EXPECT_EQ(run.passes(), 3);
    EXPECT_EQ(evaluations, 4) << "every condition is evaluated exactly once";
}

TEST_F(SelfTestRunTest, TheFailureTextIsThePrefixAndTheMessageUnchanged) {
    const std::string messages[] = {"", "a \"quoted\" value: got \"x\"", "first line\nsecond line"};
    for (const std::string& message : messages) {
        SelfTestRun run(helper);
        EXPECT_EQ(helperErrorOf([&] { run.expect([] { return false; }, message); }), "self-test failed: " + message);
    }
}

TEST_F(SelfTestRunTest, HelperCallsInsideAConditionThatThrowCountAsNoResult) {
    EXPECT_EQ(resultOf([] { return 7; }), 7);
    EXPECT_EQ(resultOf([]() -> int { throw HelperError("no"); }), std::nullopt);
    EXPECT_EQ(errorTextOf([] { throw HelperError("refused: busy"); }), "refused: busy");
    EXPECT_EQ(errorTextOf([] {}), std::nullopt);
}

TEST_F(SelfTestRunTest, MakeDirAcceptsAnExistingFolderAndPassesOnTheFileSystemsError) {
    const auto folder = home.path() / "a" / "b";
    SelfTestRun::makeDir(folder);
    std::ofstream(folder / "kept") << "x";
    SelfTestRun::makeDir(folder);
    EXPECT_TRUE(std::filesystem::exists(folder / "kept"));
    std::ofstream(home.path() / "plain") << "x";
    EXPECT_THROW(SelfTestRun::makeDir(home.path() / "plain" / "child"), std::filesystem::filesystem_error);
}

TEST_F(SelfTestRunTest, CleanUpStepsRunInReverseOrderWithTheEnvironmentRestoreLast) {
    std::vector<std::string> order;
    std::filesystem::path temporary;
    {
        SelfTestRun run(helper);
        run.atExit([&] {
            order.push_back("first armed");
            order.push_back(helper.environment().count(kAgentVariable) ? "override still on" : "restored too early");
        });
        run.overrideEnvironment(kAgentVariable, "/tmp/missing-agent-binary");
        temporary = run.makeTemporaryFolder("kiv-run-scope-");
        run.atExit([&] {
            order.push_back(std::filesystem::exists(temporary) ? "last armed" : "folder gone too early");
            order.push_back(helper.environment().count(kAgentVariable) ? "override still on" : "restored too early");
        });
    }
    EXPECT_EQ(order, (std::vector<std::string>{"last armed", "override still on", "first armed", "override still on"}));
    EXPECT_EQ(temporary.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(temporary.filename().string().starts_with("kiv-run-scope-"));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(helper.environment().count(kAgentVariable), 0u);
}

// A later check group finds the folder an earlier group made and keeps filling it; a name may
// carry a fixed ending, and the folder is removed all the same.
TEST_F(SelfTestRunTest, ALaterGroupFindsTheFolderAnEarlierGroupMadeWithItsPrefix) {
    std::filesystem::path made;
    {
        SelfTestRun run(helper);
        EXPECT_EQ(run.temporaryFolder("kiv-run-live "), std::nullopt);
        made = run.makeTemporaryFolder("kiv-run-live ", ".d");
        EXPECT_TRUE(made.filename().string().starts_with("kiv-run-live "));
        EXPECT_TRUE(made.filename().string().ends_with(".d"));
        EXPECT_TRUE(std::filesystem::is_directory(made));
        EXPECT_EQ(run.temporaryFolder("kiv-run-live "), made);
        EXPECT_EQ(run.temporaryFolder("kiv-run-other-"), std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}

// Absent stays absent, an empty text stays empty, a value comes back, after success or a failure.
TEST_F(SelfTestRunTest, TheOverriddenVariableIsPutBackAsItWasHoweverTheRunEnds) {
    const std::optional<std::string> before[] = {std::nullopt, std::string(), std::string("/usr/bin/agent")};
    for (const auto& earlier : before) {
        for (const bool fails : {false, true}) {
            helper.setEnvironmentValue(kAgentVariable, earlier);
            const std::string failure = helperErrorOf([&] {
                SelfTestRun run(helper);
                run.overrideEnvironment(kAgentVariable, "/tmp/missing-agent-binary");
                EXPECT_EQ(environmentValue(helper.environment(), kAgentVariable), "/tmp/missing-agent-binary");
                run.expect([&] { return !fails; }, "the run ends here");
            });
            EXPECT_EQ(failure, fails ? "self-test failed: the run ends here" : "");
            EXPECT_EQ(environmentValue(helper.environment(), kAgentVariable), earlier)
                << earlier.value_or("(absent)") << (fails ? " after a failure" : " after success");
        }
    }
}

}  // namespace
