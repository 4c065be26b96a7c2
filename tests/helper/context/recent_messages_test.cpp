// The message feed's checks: every turn keeps its six fields, optional members only when they pass
// their rules, attachments only when whole, and the newest turns first within the limit.

#include <gtest/gtest.h>

#include <string>

#include "context/recent_messages.h"

namespace {

using nlohmann::json;

// Checks turn normalization, identifier rules, attachment filtering and feed slicing, mostly by
// walking tables of inputs paired with exact results. Whole JSON values are compared, so a member
// that slips through fails a row just as a lost one does. The attachment rows start from one valid
// photo and change a member or two, which ties each refusal to that change. That photo's id, "m_"
// and 24 lower-case hex digits, is the default the helpers below build on.
const std::string kPhotoID = "m_0123456789abcdef01234567";

// This object has to stay valid as it stands: if it broke a rule itself, the rows that expect a
// refusal would pass without testing the member they change.
json photoAttachment(const std::string& id = kPhotoID) {
    return {{"id", id}, {"kind", "user_photo"}, {"mime", "image/jpeg"}, {"width", 640}, {"height", 480},
            {"createdAt", "2026-08-03T12:00:00Z"}};
}

// The object comes in by value, so the caller's copy is untouched and calls can be nested to
// change several members. An existing key is overwritten and a new one is added.
json withMember(json object, const std::string& key, const json& value) {
    object[key] = value;
    return object;
}

// Text fields fall back to an empty string when missing or of another type (query 3 becomes ""),
// while a missing no or timestamp becomes null. An extra that breaks its rule is left out without
// a null in its place, and an originId is dropped along with a refused origin, even when the id
// alone would pass.
TEST(RecentMessageNormalization, KeepsTheSixFieldsAndOnlyValidExtras) {
    const struct {
        const char* name;
        json message;
        json expected;
    } cases[] = {
        {"globalMsgNum stands in for no",
         {{"globalMsgNum", 12}, {"timestamp", 5}, {"query", 3}, {"text", "hi"}, {"secret", "x"}},
         {{"no", 12}, {"timestamp", 5}, {"query", ""}, {"text", "hi"}, {"sessionId", ""}, {"source", ""}}},
        {"a present null no wins over globalMsgNum",
         {{"no", nullptr}, {"globalMsgNum", 12}},
         {{"no", nullptr}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""}}},
        {"valid extras kept",
         {{"no", "7"}, {"modelPreference", std::string(64, 'a')}, {"origin", "routine"}, {"originId", "morning-brief"},
          {"messageEra", std::string(80, 'e')}},
         {{"no", "7"}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""},
          {"modelPreference", std::string(64, 'a')}, {"origin", "routine"}, {"originId", "morning-brief"},
          {"messageEra", std::string(80, 'e')}}},
        {"invalid extras left out",
         {{"no", 1}, {"modelPreference", std::string(65, 'a')}, {"origin", "g2"}, {"originId", "ok"},
          {"messageEra", std::string(81, 'e')}, {"attachments", "none"}},
         {{"no", 1}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""}}},
        {"a valid origin keeps without its invalid id",
         {{"no", 1}, {"modelPreference", "gpt\nclaude"}, {"origin", "task"}, {"originId", "Morningbrief"},
          {"messageEra", ""}},
         {{"no", 1}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""},
          {"origin", "task"}}},
        {"an era of 80 accented characters is 80, not its bytes",
         {{"no", 1}, {"messageEra", [] {
               // Each round adds "e" and a two-byte combining accent, so 80 rounds make 240 bytes
               // and 160 code points but 80 visible characters. Counting either of the smaller
               // units would wrongly refuse it.
               std::string era;
               for (int index = 0; index < 80; ++index) era += "e\xCC\x81";
               return era;
           }()}},
         {{"no", 1}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""},
          {"messageEra", [] {
               // The same bytes are expected back: the era is neither shortened nor recomposed
               // into single accented letters.
               std::string era;
               for (int index = 0; index < 80; ++index) era += "e\xCC\x81";
               return era;
           }()}}},
        {"an era of one character in a megabyte is left out",
         {{"no", 1}, {"messageEra", [] {
               // One letter under 500,000 accents is 1,000,001 bytes yet still one visible
               // character, so a limit of 80 characters alone would let it in. The row holds the
               // code to a bound on raw size as well.
               std::string era = "e";
               for (int index = 0; index < 500000; ++index) era += "\xCC\x81";
               return era;
           }()}},
         {{"no", 1}, {"timestamp", nullptr}, {"query", ""}, {"text", ""}, {"sessionId", ""}, {"source", ""}}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(normalizeRecentMessage(testCase.message), testCase.expected) << testCase.name;
    }
}

TEST(RecentMessageIdentifiers, FollowTheirRules) {
    for (const char* id : {"a", "0-brief", "morning-brief"}) EXPECT_TRUE(validOriginID(id)) << id;
    // One fault per entry: empty, a capital, a leading hyphen, an underscore, and capitals with a
    // space.
    for (std::string id : {"", "Morningbrief", "-morning-brief", "morning_brief", "BAD ID"}) {
        EXPECT_FALSE(validOriginID(id)) << id;
    }
    // The longest id allowed is 64 characters; one more is refused.
    EXPECT_TRUE(validOriginID(std::string(64, 'a')));
    EXPECT_FALSE(validOriginID(std::string(65, 'a')));
    // Tokens are looser than origin ids: dots, colons and underscores pass here, but spaces and
    // empty text do not.
    EXPECT_TRUE(validToken("claude-3.5:sonnet_x", 64));
    EXPECT_FALSE(validToken("", 64));
    EXPECT_FALSE(validToken("two words", 64));
    EXPECT_TRUE(validMediaTimestamp("2026-08-03T12:00:00Z"));
    EXPECT_TRUE(validMediaTimestamp("2026-08-03T12:00:00.123Z"));
    EXPECT_TRUE(validMediaTimestamp("2026-08-03T12:00:00+02:00"));
    // A time without "Z" or an offset does not fix an instant, so it is refused even though date
    // and time are complete.
    EXPECT_FALSE(validMediaTimestamp("2026-08-03T12:00:00"));
    EXPECT_FALSE(validMediaTimestamp("2026-08-03"));
}

TEST(RecentMessageAttachments, SurviveOnlyWhole) {
    const struct {
        const char* name;
        json attachment;
        // No value means the attachment is refused outright; a value is what remains after bad
        // optional members are dropped or a long label is cut.
        std::optional<json> expected;
    } cases[] = {
        {"plain photo", photoAttachment(), photoAttachment()},
        {"upper-case id", withMember(photoAttachment(), "id", "m_0123456789ABCDEF01234567"), std::nullopt},
        {"25-character id", withMember(photoAttachment(), "id", "m_0123456789abcdef0123456"), std::nullopt},
        {"executable", withMember(withMember(photoAttachment(), "kind", "executable"), "mime",
                                  "application/x-mach-binary"), std::nullopt},
        {"width 0", withMember(photoAttachment(), "width", 0), std::nullopt},
        {"height 65536", withMember(photoAttachment(), "height", 65536), std::nullopt},
        {"width as text", withMember(photoAttachment(), "width", "640"), std::nullopt},
        {"width 65535", withMember(photoAttachment(), "width", 65535), withMember(photoAttachment(), "width", 65535)},
        {"no time zone", withMember(photoAttachment(), "createdAt", "2026-08-03T12:00:00"), std::nullopt},
        {"not an object", json::array({photoAttachment()}), std::nullopt},
        {"video with every optional member",
         withMember(withMember(withMember(withMember(withMember(withMember(photoAttachment(), "kind", "user_video"),
                                                                "mime", "video/quicktime"),
                                                     "category", "video"),
                                          "bytes", 1024),
                               "durationMs", 1500),
                    "label", "clip"),
         withMember(withMember(withMember(withMember(withMember(withMember(photoAttachment(), "kind", "user_video"),
                                                                "mime", "video/quicktime"),
                                                     "category", "video"),
                                          "bytes", 1024),
                               "durationMs", 1500),
                    "label", "clip")},
        {"bad optional members dropped, attachment kept",
         withMember(withMember(withMember(withMember(photoAttachment(), "category", "audio"), "bytes", 0),
                               "durationMs", -1),
                    "label", ""),
         photoAttachment()},
        {"label cut to 120 characters", withMember(photoAttachment(), "label", std::string(200, 'l')),
         withMember(photoAttachment(), "label", std::string(120, 'l'))},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(normalizeAttachment(testCase.attachment), testCase.expected) << testCase.name;
    }
}

// Attachments are filtered in order, so position decides both which ones fit under the cap and
// which of two equal ids stays.
TEST(RecentMessageAttachments, KeepTheFirstFiveDistinctIds) {
    json six = json::array();
    for (int index = 0; index < 6; ++index) {
        // The 23 fixed hex digits plus one index digit give the 24 an id needs, so all six are
        // valid and distinct.
        six.push_back(photoAttachment("m_0123456789abcdef0123456" + std::to_string(index)));
    }
    const json kept = normalizeAttachments(&six);
    // Stops the test on a wrong size, because back() on an empty array is undefined. Ids ending 0
    // to 4 are kept, so the last one ends in 4.
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.back()["id"], "m_0123456789abcdef01234564");
    // The junk entry is skipped without spoiling the rest, and of the two photos sharing an id the
    // first, 640 wide, wins over the one 9 wide.
    const json twins = json::array({json("junk"), photoAttachment(), withMember(photoAttachment(), "width", 9)});
    EXPECT_EQ(normalizeAttachments(&twins), json::array({photoAttachment()}));
    // When no attachment survives, the member is absent from the message; an empty array would
    // fail here.
    const json message{{"no", 1}, {"attachments", json::array({json("junk")})}};
    EXPECT_FALSE(normalizeRecentMessage(message).contains("attachments"));
}

TEST(RecentMessageSlice, KeepsTheNewestWithinTheClampedLimit) {
    std::vector<json> day;
    // The day runs oldest first, 1 to 120, the reverse of the order expected from the slice.
    for (int number = 1; number <= 120; ++number) day.push_back({{"no", number}});
    // Limits are clamped to 1 through 100: 0 and -3 still give one turn, and 250 gives 100.
    const struct {
        std::int64_t limit;
        std::size_t count;
        int newest;
    } cases[] = {{30, 30, 120}, {0, 1, 120}, {-3, 1, 120}, {250, 100, 120}, {100, 100, 120}};
    for (const auto& testCase : cases) {
        const json sliced = sliceRecentMessages(day, testCase.limit);
        ASSERT_EQ(sliced.size(), testCase.count) << testCase.limit;
        EXPECT_EQ(sliced.front()["no"], testCase.newest);
        // Counting down from 120, the oldest turn kept is 121 minus the count: 91 for 30 turns, 21
        // for 100, and 120 itself for one.
        EXPECT_EQ(sliced.back()["no"], 121 - static_cast<int>(testCase.count));
    }
}

}  // namespace
