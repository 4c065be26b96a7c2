// The minute's check over an operation the server committed whose receipt was never saved: the
// helper that asked for it was stopped between the commit and the save (the app quit, the session
// ended), so only the note of what it asked is left. Where the server holds that operation, the
// check makes the receipt again and settles it as any receipt a stopped helper left; a note whose
// operation the server does not hold changes nothing.

#include <gtest/gtest.h>

#include "lifecycle/automatic_reconcile.h"
#include "reconcile_fixture.h"
#include "server_answers/maintenance_status.h"
#include "support/short_windows.h"

namespace reconciling {
namespace {

class UnsavedReceiptCheck : public ReconcileTest {
protected:
    // An operation of `kind` committed on the running server, with the note its helper kept when it
    // asked for it and no receipt: what a helper killed right after the server's answer leaves.
    MaintenanceLease committedWithoutItsReceipt(const RuntimeManifest& manifest, const std::string& kind) {
        const MaintenanceLease committed = commitDrain(manifest, kind);
        clearMaintenanceLease(helper());
        MaintenanceLease asked = committed;
        asked.id.clear();
        asked.sourceServerVersion.reset();
        saveAskedOperation(helper(), asked);
        return committed;
    }

    CallOutcome minutesCheck() {
        return outcomeOf([&] { automaticReconcile(helper()); });
    }
};

TEST_F(UnsavedReceiptCheck, AStopsReceiptIsMadeAgainAndTheStopCarriedOut) {
    const RuntimeManifest manifest = runningManagedServer();
    const MaintenanceLease stop = committedWithoutItsReceipt(manifest, "server_stop");

    const CallOutcome checked = minutesCheck();

    EXPECT_EQ(checked.error, "");
    EXPECT_EQ(checked.reply.value("message", ""), "Stopped state reconciled; Kiv remains disabled until Start");
    const auto made = receipt();
    ASSERT_TRUE(made) << "no receipt was made";
    EXPECT_EQ(made->id, stop.id);
    EXPECT_EQ(made->operationId, stop.operationId);
    EXPECT_EQ(made->nonce, stop.nonce);
    EXPECT_FALSE(loadAskedOperation(helper())) << "the note outlived the receipt made from it";
    EXPECT_FALSE(listening()) << "the stop was not carried out";
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
}

TEST_F(UnsavedReceiptCheck, ARestartsReceiptIsMadeAgainAndTheRestartFinished) {
    const RuntimeManifest manifest = runningManagedServer();
    committedWithoutItsReceipt(manifest, "server_restart");
    const auto before = serverPID();

    const CallOutcome checked = minutesCheck();

    EXPECT_EQ(checked.error, "");
    EXPECT_EQ(checked.reply.value("message", ""), "Interrupted lifecycle change reconciled");
    EXPECT_TRUE(restartedFrom(before));
    EXPECT_EQ(managedRuntimeDisagreement(helper()), std::nullopt);
    EXPECT_FALSE(loadAskedOperation(helper()));
}

// Whether the server holds the noted operation is asked once, without a credential (there is no
// receipt to present yet): the answer that finds the work is the one its receipt is made from.
// The restart's drain then waits on work that does not end, so the server asked still serves
// when the check gives up, its log whole.
TEST_F(UnsavedReceiptCheck, TheServerIsAskedOnceWhetherItHoldsTheNotedOperation) {
    const RuntimeManifest manifest = runningManagedServer();
    committedWithoutItsReceipt(manifest, "server_restart");
    control().configure({{"activeByKind", {{"meeting", 1}}}});
    KivControlHelper brief(ShortWindows{5}.applied(environment()));
    brief.useServiceManager(ServiceManager(kiv_build::launchdBinary));
    const std::size_t before = control().requestsTo("/api/maintenance/status").size();

    const CallOutcome checked = outcomeOf([&] { automaticReconcile(brief); });

    EXPECT_EQ(checked.error.rfind("Timed out draining meeting=1.", 0), 0u) << checked.error;
    const json asked = control().requestsTo("/api/maintenance/status");
    std::size_t uncredentialed = 0;
    for (std::size_t index = before; index < asked.size(); ++index) {
        if (!asked[index].at("headers").contains("x-kiv-maintenance-lease")) ++uncredentialed;
    }
    EXPECT_EQ(uncredentialed, 1u);
}

// A note whose operation the serving server does not hold (the commit was never made): nothing to
// settle, and the check goes on to its own business.
TEST_F(UnsavedReceiptCheck, ANoteTheServerDoesNotHoldIsNoInterruptedWork) {
    runningManagedServer();
    MaintenanceLease asked = leaveReceipt();
    clearMaintenanceLease(helper());
    asked.id.clear();
    saveAskedOperation(helper(), asked);
    const auto before = serverPID();

    const CallOutcome checked = minutesCheck();

    EXPECT_EQ(checked.reply.value("message", ""), "Recovery check complete; no interrupted lifecycle work found");
    EXPECT_EQ(serverPID(), before);
    EXPECT_FALSE(receipt());
}

}  // namespace
}  // namespace reconciling
