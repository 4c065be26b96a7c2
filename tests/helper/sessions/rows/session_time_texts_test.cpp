/*
 * Checks how session times are read and written: an ISO text is parsed or refused whole, an epoch
 * value counts as milliseconds only when it is large enough, and a peer's value in either form
 * comes out as an ISO text.
 */
#include <gtest/gtest.h>

#include "sessions/rows/session_time_texts.h"

namespace {

using nlohmann::json;

TEST(SessionTimeTexts, ParsesInternetDateTimesOnly) {
    struct Case {
        const char* text;
        bool parses;
    };
    for (const Case& c : {Case{"2026-09-10T14:30:06.048Z", true}, Case{" 2026-09-10T14:30:06.048Z\n", true},
                          Case{"2026-08-27T18:49:00Z", true}, Case{"2026-08-27T18:49:00+02:00", true},
                          Case{"", false}, Case{"   ", false}, Case{"yesterday", false},
                          Case{"2026-08-27 18:49:00Z", false}, Case{"2026-08-27T18:49:00", false}}) {
        EXPECT_EQ(parseISODate(c.text).has_value(), c.parses) << c.text;
    }
    // The fraction is cut off, not rounded: 06.948 stays at second 06.
    EXPECT_EQ(isoString(*parseISODate("2026-09-10T14:30:06.948Z")), "2026-09-10T14:30:06Z");
}

TEST(SessionTimeTexts, ReadsEpochMillisecondsPastTheThreshold) {
    const json decodedInteger = json::parse("1787857717954");
    const json decodedDouble = json::parse("1787857717954.0");
    EXPECT_TRUE(dateFromEpochMillis(&decodedInteger));
    EXPECT_TRUE(dateFromEpochMillis(&decodedDouble));
    json text = "1787857717954";
    EXPECT_TRUE(dateFromEpochMillis(&text));
    // The threshold itself, 1000000000000, is still refused. A text with a leading space is
    // refused too, although parseISODate above accepts surrounding blanks.
    for (const json& none : {json(nullptr), json(1000000000000), json("abc"), json(" 1787857717954"), json(true)}) {
        EXPECT_FALSE(dateFromEpochMillis(&none)) << none.dump();
    }
    EXPECT_FALSE(dateFromEpochMillis(nullptr));
}

TEST(SessionTimeTexts, PeerTimesKeepTextsAndConvertMilliseconds) {
    const json millis = 1789354720000;  // 2026-09-14T02:58:40Z
    const json text = "2026-09-14T02:58:40Z";
    const json empty = "";
    EXPECT_EQ(peerTimeISO(&millis), "2026-09-14T02:58:40Z");
    EXPECT_EQ(peerTimeISO(&text), "2026-09-14T02:58:40Z");
    // An empty text and a JSON null both give an empty text, not an error.
    EXPECT_EQ(peerTimeISO(&empty), "");
    const json null = nullptr;
    EXPECT_EQ(peerTimeISO(&null), "");
}

}  // namespace
