// The golden update check that the application's controller tests read: the real helper's reply to
// the golden feed, a newer build with a notice, equals the fixture but for the feed's address.

#include <gtest/gtest.h>

#include <fstream>

#include "outside_https_fake.h"
#include "support/build_tree.h"

namespace {

using nlohmann::json;

json updateFixture(const std::string& name) {
    std::ifstream file(std::string(kiv_build::fixturesFolder) + "/" + name);
    return json::parse(file);
}

TEST(AppUpdateCheckGolden, TheRealReplyToTheGoldenFeedIsTheGoldenReply) {
    TempHome home;
    const auto feed = home.path() / "appcast.json";
    writeFile(feed, updateFixture("app-update-feed.json").dump());
    const auto source = "file://" + feed.string();

    const auto run = runHelper({"check-app-update", "--current-version", "1.4.2", "--current-build", "512",
                                "--appcast-url", source},
                               home.environment());

    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    auto reply = json::parse(run.standardOutput);
    EXPECT_EQ(reply["details"]["source"], source);
    auto golden = updateFixture("app-update-check-golden.json");
    reply["details"].erase("source");
    golden["details"].erase("source");
    EXPECT_EQ(reply, golden);
}

}  // namespace
