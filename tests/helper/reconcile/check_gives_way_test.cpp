// The minute's check gives way to a command that asks for its lock at every step it can stop at
// safely, not only while it drains: once a drain has proved the restart safe, before it brings up a
// successor, in each pass of the health gate, and before it starts a server whose agent file is
// gone. Each row asks from the moment named, and the check ends there, leaving what the command
// then resumes: the operation still committed and its receipt on disk, or nothing begun.

#include <gtest/gtest.h>

#include <functional>

#include "frame/give_way.h"
#include "lifecycle/automatic_reconcile.h"
#include "reconcile_fixture.h"

namespace reconciling {
namespace {

const std::string kOperationStaysClosed =
    "The recovery check gave way to a command that asked for the lifecycle lock; the committed operation stays "
    "closed for that command to resume.";
const std::string kNothingBegun =
    "The recovery check gave way to a command that asked for the lifecycle lock; that command goes on from where "
    "the check stopped.";

class CheckGivesWay;

struct GivingWayStep {
    const char* name;
    // Leaves what the check meets; the manifest is running.
    std::function<void(CheckGivesWay&, const RuntimeManifest&)> arrange;
    // From when a command asks for the lock.
    std::function<bool(CheckGivesWay&)> asked;
    std::string said;
    std::function<void(CheckGivesWay&)> expectLeft;
};

void PrintTo(const GivingWayStep& step, std::ostream* out) { *out << step.name; }

class CheckGivesWay : public ReconcileTest, public ::testing::WithParamInterface<GivingWayStep> {
public:
    bool loaded() { return serviceLoaded(helper()); }
    std::optional<pid_t> pidBefore;
    std::optional<MaintenanceLease> committed;

    // Killed between taking the drained server out and loading its successor.
    void successorToBringUp(const RuntimeManifest& manifest) {
        committed = commitDrain(manifest);
        unloadService(helper());
        waitForPortsClear(helper(), 12);
    }
    void agentFileLost() {
        unloadService(helper());
        waitForPortsClear(helper(), 12);
        std::filesystem::remove(helper().paths().plistURL());
    }
    void expectOperationKept() {
        EXPECT_EQ(receipt(), committed) << "the receipt the command resumes from is gone";
    }
};

TEST_P(CheckGivesWay, AtTheStep) {
    const GivingWayStep& step = GetParam();
    const RuntimeManifest manifest = runningManagedServer();
    step.arrange(*this, manifest);
    pidBefore = serverPID();
    helper().giveWayWhen({[&] { return step.asked(*this); }, {}});

    const CallOutcome checked = outcomeOf([&] { automaticReconcile(helper()); });
    helper().giveWayWhen({});

    EXPECT_EQ(checked.error, step.said) << checked.reply.dump();
    step.expectLeft(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CheckGivesWay,
    ::testing::Values(
        GivingWayStep{"ProvedSafeBeforeTheRestart",
                      [](CheckGivesWay& test, const RuntimeManifest& manifest) {
                          test.committed = test.commitDrain(manifest);
                      },
                      [](CheckGivesWay&) { return true; }, kOperationStaysClosed,
                      [](CheckGivesWay& test) {
                          EXPECT_EQ(test.serverPID(), test.pidBefore) << "the server was restarted";
                          test.expectOperationKept();
                      }},
        GivingWayStep{"BeforeTheSuccessorIsBroughtUp",
                      [](CheckGivesWay& test, const RuntimeManifest& manifest) { test.successorToBringUp(manifest); },
                      [](CheckGivesWay&) { return true; }, kOperationStaysClosed,
                      [](CheckGivesWay& test) {
                          EXPECT_FALSE(test.loaded()) << "the successor was started";
                          test.expectOperationKept();
                      }},
        GivingWayStep{"InTheSuccessorsHealthGate",
                      [](CheckGivesWay& test, const RuntimeManifest& manifest) { test.successorToBringUp(manifest); },
                      [](CheckGivesWay& test) { return test.loaded(); }, kOperationStaysClosed,
                      [](CheckGivesWay& test) {
                          EXPECT_TRUE(test.loaded());
                          test.expectOperationKept();
                      }},
        GivingWayStep{"BeforeTheStartOfAServerWhoseAgentIsLost",
                      [](CheckGivesWay& test, const RuntimeManifest&) { test.agentFileLost(); },
                      [](CheckGivesWay&) { return true; }, kNothingBegun,
                      [](CheckGivesWay& test) {
                          EXPECT_FALSE(test.loaded()) << "the server was started";
                          EXPECT_FALSE(std::filesystem::exists(test.helper().paths().plistURL()));
                      }},
        GivingWayStep{"InTheHealthGateOfThatStart",
                      [](CheckGivesWay& test, const RuntimeManifest&) { test.agentFileLost(); },
                      [](CheckGivesWay& test) { return test.loaded(); }, kNothingBegun,
                      [](CheckGivesWay& test) {
                          EXPECT_TRUE(test.loaded());
                          EXPECT_EQ(test.receipt(), std::nullopt);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reconciling
