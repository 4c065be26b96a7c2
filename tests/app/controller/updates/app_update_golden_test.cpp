// The real helper's golden update replies (written by helper runs and kept in tests/fixtures) read
// by the controller: a check with a notice surfaces the update and the notice, a staged reply goes
// on to the hand-over, and a launch with nothing pending goes on to the check.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

TEST_F(ControllerFixture, theGoldenUpdateCheckSurfacesTheUpdateAndItsNotice) {
    model().appUpdates().checkForAppUpdateManually();
    answer("check-app-update", goldenReply("app-update-check-golden.json"));

    const AppUpdateInfo update = model().appUpdates().appUpdate.get();
    EXPECT_TRUE(update.shouldSurface());
    EXPECT_EQ(update.reason, "newer");
    EXPECT_EQ(update.latestVersion, "2.0.0");
    EXPECT_EQ(update.latestBuild, 600);
    EXPECT_EQ(update.sha256, "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    EXPECT_EQ(update.notes, "Faster start-up.");
    const auto notice = model().appUpdates().visibleNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->noticeId, "pets-2");
    EXPECT_EQ(notice->noticeTitle, "Three new pet characters");
}

TEST_F(ControllerFixture, theGoldenStagedReplyHandsTheInstallOverToTheDetachedHelper) {
    model().appUpdates().installAppUpdate();
    answer("stage-app-update", goldenReply("app-update-staged-golden.json"));

    EXPECT_EQ(callsOf("apply-app-update"), 1);
    EXPECT_EQ(model().core().operationProgress.get(), "Installing\u2026");
    EXPECT_FALSE(model().core().error.get());
}

TEST_F(ControllerFixture, theGoldenNothingPendingReplyAtLaunchGoesOnToTheCheck) {
    helper.replyAutomatically("status", HelperClientError::helperMissing());
    model(true);
    clock.advance(0);
    ASSERT_EQ(callsOf("check-app-update"), 0);

    answer("complete-app-update", goldenReply("app-update-complete-none-golden.json"));

    EXPECT_EQ(callsOf("check-app-update"), 1);
    EXPECT_FALSE(model().core().error.get());
    EXPECT_FALSE(model().core().notice.get());
}

}  // namespace
