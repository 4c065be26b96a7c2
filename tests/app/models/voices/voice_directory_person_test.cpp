// Decoding the voice directory's people and their meetings.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/voices/voice_directory_person.h"
#include "models/voices/voice_profile_option.h"

namespace {

// Suits only JSON objects: object() turns anything else into an empty object, so the test passes a
// bare number as a JSONValue directly.
JSONValue voiceJson(const char* text) { return JSONValue::fromJson(QJsonDocument::fromJson(text).object()); }

TEST(VoiceDirectoryPerson, IdentifiersAreRequiredAndEveryOtherKeyFallsBack) {
    EXPECT_EQ(VoiceDirectoryPerson::decode(voiceJson(R"({"name":""})")), std::nullopt);
    EXPECT_EQ(VoiceDirectoryPerson::decode(JSONValue(5)), std::nullopt);
    // An empty name is enough for a profile option, though the same object was refused as a person
    // above.
    EXPECT_EQ(VoiceProfileOption::decode(voiceJson(R"({"name":""})")), (VoiceProfileOption{"", 0}));
    EXPECT_EQ(VoiceProfileOption::decode(voiceJson(R"({"name":"A","embeddings":"7"})"))->embeddings, 0);
    EXPECT_EQ(VoiceProfileOption::decode(voiceJson(R"({"name":"A","embeddings":7.9})"))->embeddings, 7);

    const VoiceDirectoryPerson person = *VoiceDirectoryPerson::decode(voiceJson(
        R"({"name":"Ada","sources":{"a":3,"b":"x","c":2.5},"observedMatch":1,"firstSeen":4,
            "appearances":[{"sessionId":""},5,{"sessionId":"s1"},{"sessionId":"s2","title":""}]})"));
    EXPECT_TRUE(person.sourcesAligned);
    EXPECT_FALSE(person.needsAttention());
    // A source whose count is not a number keeps its key with 0, and 2.5 is cut to 2.
    EXPECT_EQ(person.sources, (QMap<QString, qint64>{{"a", 3}, {"b", 0}, {"c", 2}}));
    EXPECT_EQ(person.observedMatch, 1.0);
    EXPECT_EQ(person.firstSeen, std::nullopt);
    // The appearance with an empty session id and the bare 5 are dropped.
    ASSERT_EQ(person.appearances.size(), 2);
    const VoiceDirectoryAppearance& first = person.appearances[0];
    EXPECT_EQ(first.id(), "s1:Untitled meeting");
    EXPECT_TRUE(first.isMutable);
    EXPECT_EQ(first.speakingTimeSource, "chunks");
    EXPECT_EQ(first.reliability, "weak");
    EXPECT_EQ(first.observedMatch, std::nullopt);
    // The id joins session and title. A missing title takes the default text, as in the first
    // appearance, but an empty one stays empty and leaves the colon at the end.
    EXPECT_EQ(person.appearances[1].id(), "s2:");
}

TEST(VoiceDirectoryPerson, AttentionFollowsPendingReviewsThenTheProvenance) {
    // Either reason is enough: pending meetings, or sources that are not aligned. With both keys
    // missing nothing is pending and the sources count as aligned.
    const QList<std::pair<const char*, bool>> cases{
        {R"({"name":"A","reviewMeetingCount":0,"sourcesAligned":false})", true},
        {R"({"name":"A","reviewMeetingCount":2,"sourcesAligned":true})", true},
        {R"({"name":"A"})", false},
    };
    for (const auto& [text, attention] : cases)
        EXPECT_EQ(VoiceDirectoryPerson::decode(voiceJson(text))->needsAttention(), attention) << text;
}

}  // namespace
