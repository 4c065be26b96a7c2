// The update record: strict decoding, the two derived tests and the rule by which a new answer
// replaces the previous one.
#include <gtest/gtest.h>

#include "controller/updates/app_update_info.h"
#include "support-app/printers.h"

namespace {

// Only the three fields the tests vary are set, and the rest keep their defaults. Without a
// version the record cannot surface, even with available true.
AppUpdateInfo withReason(const QString& reason, bool available = false, std::optional<QString> version = {}) {
    AppUpdateInfo info;
    info.reason = reason;
    info.updateAvailable = available;
    info.latestVersion = std::move(version);
    return info;
}

TEST(AppUpdateInfo, decodesEachFieldWithoutCoercingTypes) {
    const AppUpdateInfo info = AppUpdateInfo::decode({
        {"updateAvailable", "true"},
        {"latestVersion", "2.0.0"},
        {"latestBuild", JSONValue(1234.9)},
        {"url", "https://example.invalid/app.tar"},
        {"sha256", JSONValue(12)},
        {"notes", "Faster."},
        {"noticeId", "n1"},
        {"reason", "newer"},
    });
    EXPECT_FALSE(info.updateAvailable) << "the string \"true\" is no Boolean";
    EXPECT_EQ(info.latestVersion, "2.0.0");
    // The fraction is cut off, not rounded: 1234.9 gives 1234, where rounding would give 1235.
    EXPECT_EQ(info.latestBuild, 1234);
    EXPECT_EQ(info.url, "https://example.invalid/app.tar");
    EXPECT_EQ(info.sha256, std::nullopt);
    EXPECT_EQ(info.notes, "Faster.");
    EXPECT_EQ(info.reason, "newer");
    // A reason of the wrong type counts as a missing one, and both read "idle". That is also the
    // default, so an empty object decodes to a record equal to a fresh one.
    EXPECT_EQ(AppUpdateInfo::decode({{"reason", JSONValue(1)}}).reason, "idle");
    EXPECT_EQ(AppUpdateInfo::decode({}), AppUpdateInfo{});
}

TEST(AppUpdateInfo, surfacesAnUpdateOnlyWithItsVersion) {
    EXPECT_TRUE(withReason("newer", true, "2.0").shouldSurface());
    EXPECT_FALSE(withReason("newer", true).shouldSurface());
    EXPECT_FALSE(withReason("upToDate", false, "2.0").shouldSurface());
}

TEST(AppUpdateInfo, hasANoticeOnlyWhenAllThreePartsArePresent) {
    AppUpdateInfo info;
    info.noticeId = "n1";
    info.noticeTitle = "Heads up";
    EXPECT_FALSE(info.hasNotice());
    info.noticeBody = "Body";
    EXPECT_TRUE(info.hasNotice());
}

// The earlier record is kept whole, with its notes, notice id and own reason "newer", so the
// comparison is on full records and not on the version alone.
TEST(AppUpdateInfo, aKnownUpdateSurvivesOnlyAnUnreadFeed) {
    AppUpdateInfo known = withReason("newer", true, "2.0");
    known.notes = "Notes";
    known.noticeId = "n1";
    const AppUpdateInfo idle;
    struct Case {
        AppUpdateInfo previous;
        QString incomingReason;
        bool keepsPrevious;
    };
    // Both conditions must hold: the incoming reason says the feed was not read, and the earlier
    // record has an update to keep. With idle before it, even "unreachable" replaces the record.
    const Case cases[] = {
        {known, "unreachable", true}, {known, "malformed", true},  {known, "killSwitch", false},
        {known, "upToDate", false},   {idle, "unreachable", false}, {idle, "malformed", false},
    };
    for (const Case& c : cases) {
        const AppUpdateInfo incoming = withReason(c.incomingReason);
        EXPECT_EQ(AppUpdateInfo::merging(c.previous, incoming), c.keepsPrevious ? c.previous : incoming)
            << c.incomingReason.toStdString();
    }
}

}  // namespace
