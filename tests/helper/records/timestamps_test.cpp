// Text time stamps and the 2001 epoch, which every record and report relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "text/timestamps.h"

namespace {

using namespace std::chrono;
using timestamps::TimePoint;

TimePoint unixTime(double seconds) { return timestamps::timePointFromUnixSeconds(seconds); }

// 2026-05-01T09:30:00Z
constexpr double kMayFirst = 1777627800;

// Sets a far-off local zone for one test, so that any use of local time shows in the output.
class FarOffTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
        setenv("TZ", "Pacific/Kiritimati", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(FarOffTimeZone, FormatsUTCWithWholeSecondsAndZ) {
    EXPECT_EQ(timestamps::iso8601UTC(unixTime(kMayFirst)), "2026-05-01T09:30:00Z");
    EXPECT_EQ(timestamps::iso8601UTC(unixTime(kMayFirst + 0.999)), "2026-05-01T09:30:00Z");
    EXPECT_EQ(timestamps::iso8601UTC(unixTime(0)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(timestamps::iso8601UTC(unixTime(951782400)), "2000-02-29T00:00:00Z");
    EXPECT_EQ(timestamps::iso8601UTC(unixTime(-0.5)), "1969-12-31T23:59:59Z");
}

TEST_F(FarOffTimeZone, ParsesUTCAndOffsetForms) {
    struct Case {
        const char* text;
        double unixSeconds;
    };
    const Case cases[] = {
        {"2026-05-01T09:30:00Z", kMayFirst},
        {"2026-05-01t09:30:00z", kMayFirst},
        {"2026-05-01T09:30:00.123Z", kMayFirst + 0.123},
        {"2026-05-01T09:30:00.5000000000001Z", kMayFirst + 0.5},
        {"2026-05-01T11:30:00+02:00", kMayFirst},
        {"2026-05-01T04:00:00.250-05:30", kMayFirst + 0.25},
        {"2026-05-01T09:30:00+00:00", kMayFirst},
        {"2024-02-29T00:00:00Z", 1709164800},
    };
    for (const auto& item : cases) {
        const auto parsed = timestamps::parseISO8601(item.text);
        ASSERT_TRUE(parsed) << item.text;
        EXPECT_NEAR(timestamps::unixSeconds(*parsed), item.unixSeconds, 1e-6) << item.text;
    }
}

TEST(Timestamps, RefusesMalformedAndImpossibleTimes) {
    const char* rejected[] = {
        "",
        "2026-05-01",
        "2026-05-01T09:30:00",        // no zone: local time is ambiguous
        "2026-05-01T09:30Z",          // no seconds
        "2026-05-01 09:30:00Z",       // space separator
        "2026-5-01T09:30:00Z",        // one-digit month
        "2026-05-01T09:30:00.Z",      // empty fraction
        "2026-05-01T09:30:00+0200",   // offset without colon
        "2026-05-01T09:30:00+24:00",  // offset out of range
        "2026-05-01T09:30:00Z ",      // trailing text
        "2026-13-01T09:30:00Z",
        "2025-02-29T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-05-01T24:00:00Z",
        "2026-05-01T09:60:00Z",
        "2026-12-31T23:59:60Z",       // leap second: the clock has none
        "２026-05-01T09:30:00Z",
        // Outside what the clock can hold (about 1678 to 2262): a transcript or server may write any year.
        "1013-01-02T03:04:05Z",
        "1677-09-21T00:12:43Z",
        "2262-04-11T23:47:17Z",
        "9999-12-31T23:59:59.999999999-23:59",
        "0000-01-01T00:00:00+23:59",
    };
    for (const char* text : rejected) EXPECT_FALSE(timestamps::parseISO8601(text)) << text;
}

TEST(Timestamps, FormattedTextParsesBack) {
    const auto now = floor<seconds>(system_clock::now());
    EXPECT_EQ(timestamps::parseISO8601(timestamps::iso8601UTC(now)), now);
}

TEST(Timestamps, CountsInstantsFrom2001) {
    EXPECT_EQ(timestamps::secondsSince2001(unixTime(978307200)), 0);
    EXPECT_EQ(timestamps::iso8601UTC(timestamps::timePointFromSecondsSince2001(0)), "2001-01-01T00:00:00Z");
    EXPECT_DOUBLE_EQ(timestamps::secondsSince2001(unixTime(kMayFirst)), kMayFirst - 978307200);

    // The expiry job gets 1970-based seconds; the receipt file holds 2001-based ones.
    const double fileExpiry = 799320660.25;
    const auto expiry = timestamps::timePointFromSecondsSince2001(fileExpiry);
    EXPECT_DOUBLE_EQ(timestamps::unixSeconds(expiry), fileExpiry + 978307200);
    EXPECT_NEAR(timestamps::secondsSince2001(expiry), fileExpiry, 1e-6);
}

TEST(Timestamps, ClampsInstantsOutsideTheClock) {
    EXPECT_EQ(timestamps::timePointFromSecondsSince2001(1e300), TimePoint::max());
    EXPECT_EQ(timestamps::timePointFromSecondsSince2001(-1e300), TimePoint::min());
    EXPECT_EQ(timestamps::timePointFromSecondsSince2001(std::nan("")), TimePoint::min());
}

}  // namespace
