// The real helper's golden update check (a newer build with a notice, written by a helper run and
// kept in tests/fixtures) read by the controller: the update surfaces and the notice shows.
#include <gtest/gtest.h>

#include <QFile>

#include "controller_fixture.h"
#include "models/helper_response.h"
#include "support-app/printers.h"

namespace {

TEST_F(ControllerFixture, theGoldenUpdateCheckSurfacesTheUpdateAndItsNotice) {
    QFile file(QStringLiteral(KIV_FIXTURES_DIR "/app-update-check-golden.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<HelperResponse> reply = HelperResponse::decode(file.readAll());
    ASSERT_TRUE(reply);

    model().appUpdates().checkForAppUpdateManually();
    answer("check-app-update", ScriptedHelperRunner::success(reply->details, reply->message));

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

}  // namespace
