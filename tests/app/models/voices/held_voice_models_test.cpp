// Held audio sessions, held samples and their groups as the helper reports them, and the members
// argument the naming and discard commands take.
#include <QSet>
#include <gtest/gtest.h>

#include "models/voices/held_voice_models.h"
#include "models/json/json_value_parse.h"
#include "support-app/printers.h"

namespace {

// Decodes held sessions, samples and groups from short JSON texts and checks which inputs are
// refused, which fall back to defaults and how the results compare. This helper wraps each text in
// an array and takes the first element, so a case may be any kind of JSON value, and the result
// goes to the decode function under test. Samples are mostly compared through their ids, session
// and chunk joined by a hash sign, which keeps expected orders readable. The last test goes the
// other way and checks the exact text written for a list of samples.
JSONValue heldJson(const char* json) {
    const std::optional<JSONValue> value = parseJSONText(QByteArray("[") + json + "]");
    EXPECT_TRUE(value && value->arrayValue()) << json;
    return value ? value->arrayValue()->first() : JSONValue();
}

// Keeps order and duplicates, since the play order test depends on both.
QStringList heldIds(const QList<HeldSampleRef>& samples) {
    QStringList ids;
    for (const HeldSampleRef& sample : samples) ids.append(sample.id());
    return ids;
}

// A value of the wrong kind is not converted: the string "4" leaves the chunk count at 0 and is
// dropped from the indices. There -1 is dropped too, 2.9 is cut to 2, and the rest is sorted with
// duplicates kept, so the list becomes 1, 1, 2, 3.
TEST(ExtAudioSessionDecoding, needsASessionAndReadsEachFieldOnlyFromItsOwnKind) {
    EXPECT_FALSE(ExtAudioSession::decode(heldJson(R"({"sessionId":""})")));
    EXPECT_FALSE(ExtAudioSession::decode(heldJson(R"({"chunks":3})")));
    EXPECT_FALSE(ExtAudioSession::decode(heldJson(R"(["m1"])")));
    const std::optional<ExtAudioSession> session = ExtAudioSession::decode(heldJson(
        R"({"sessionId":"m1","chunks":"4","ageHours":5.5,"expiresIn":"66h","chunkIndices":[3,-1,2.9,1,1,"4"]})"));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id(), "m1");
    EXPECT_EQ(session->chunks, 0);
    EXPECT_EQ(session->ageHours, 5.5);
    EXPECT_EQ(session->expiresIn, "66h");
    EXPECT_EQ(session->chunkIndices, (QList<qint64>{1, 1, 2, 3}));
}

// Truncation comes before the sign check, which is why -0.5 is accepted as chunk 0 while -1
// refuses the sample.
TEST(HeldSampleRefDecoding, chunkMustBeANonNegativeNumberTruncatedTowardZero) {
    struct Case {
        const char* json;
        std::optional<qint64> chunk;
    };
    for (const Case& item : {Case{R"({"sessionId":"m1"})", std::nullopt},
                             Case{R"({"sessionId":"m1","chunkIndex":"3"})", std::nullopt},
                             Case{R"({"sessionId":"m1","chunkIndex":-1})", std::nullopt},
                             Case{R"({"sessionId":"","chunkIndex":1})", std::nullopt},
                             Case{R"({"sessionId":"m1","chunkIndex":3.7})", 3},
                             Case{R"({"sessionId":"m1","chunkIndex":-0.5})", 0}}) {
        const std::optional<HeldSampleRef> sample = HeldSampleRef::decode(heldJson(item.json));
        EXPECT_EQ(sample.has_value(), item.chunk.has_value()) << item.json;
        if (sample && item.chunk) {
            EXPECT_EQ(sample->chunkIndex, *item.chunk) << item.json;
        }
    }
}

// An empty name, a missing name and a suggestion that is no object are treated alike: the
// suggestion is lost and the sample remains usable. With a name present, a missing tier becomes
// "likely" and a missing caution false.
TEST(HeldSampleRefDecoding, aSuggestionWithoutANameIsDroppedButTheSampleStays) {
    for (const char* json : {R"({"sessionId":"m1","chunkIndex":1,"suggestion":{"name":""}})",
                             R"({"sessionId":"m1","chunkIndex":1,"suggestion":{"tier":"strong"}})",
                             R"({"sessionId":"m1","chunkIndex":1,"suggestion":"Ana"})"}) {
        const std::optional<HeldSampleRef> sample = HeldSampleRef::decode(heldJson(json));
        ASSERT_TRUE(sample) << json;
        EXPECT_FALSE(sample->suggestion) << json;
    }
    const std::optional<HeldSampleRef> suggested = HeldSampleRef::decode(
        heldJson(R"({"sessionId":"m1","chunkIndex":1,"suggestion":{"name":"Ana","similarity":0.8,"agreeing":2}})"));
    ASSERT_TRUE(suggested && suggested->suggestion);
    EXPECT_EQ(suggested->suggestion->name, "Ana");
    EXPECT_EQ(suggested->suggestion->tier, "likely");
    EXPECT_EQ(suggested->suggestion->agreeing, 2);
    EXPECT_FALSE(suggested->suggestion->ownerCaution);
}

// Equality and hash must ignore the same fields, or a set could hold one sample twice, once with
// and once without its suggestion. The payload likewise carries just the session and the chunk.
TEST(HeldSampleRefIdentity, isTheSessionAndChunkWhateverTheSuggestion) {
    const HeldSampleRef plain(QStringLiteral("m1"), 12);
    const std::optional<HeldSampleRef> suggested =
        HeldSampleRef::decode(heldJson(R"({"sessionId":"m1","chunkIndex":12,"suggestion":{"name":"Ana"}})"));
    ASSERT_TRUE(suggested);
    EXPECT_EQ(plain.id(), "m1#12");
    EXPECT_EQ(plain, *suggested);
    EXPECT_EQ(qHash(plain), qHash(*suggested));
    EXPECT_EQ((QSet<HeldSampleRef>{plain, *suggested}).size(), 1);
    EXPECT_NE(plain, HeldSampleRef(QStringLiteral("m1"), 13));
    const QVariantMap payload = plain.payload();
    EXPECT_EQ(payload.size(), 2);
    EXPECT_EQ(payload.value(QStringLiteral("sessionId")).toString(), "m1");
    EXPECT_EQ(payload.value(QStringLiteral("chunkIndex")).toLongLong(), 12);
}

// The third text has two entries, but one lacks a chunk and the other is a number, so no member is
// left and the group is refused like one with an empty list.
TEST(HeldVoiceGroupDecoding, needsAnIdAndAtLeastOneDecodableMember) {
    for (const char* json : {R"({"id":"g1"})", R"({"id":"g1","members":[]})",
                             R"({"id":"g1","members":[{"sessionId":"m1"},7]})",
                             R"({"id":"","members":[{"sessionId":"m1","chunkIndex":1}]})"})
        EXPECT_FALSE(HeldVoiceGroup::decode(heldJson(json))) << json;
}

// The sample count defaults to the 2 members that decode, not the 3 entries listed. The seed lacks
// a chunk, so the first member takes its place. Sessions lose the number but keep the empty
// string.
TEST(HeldVoiceGroupDecoding, defaultsComeFromTheMembersAndAMissingSuggestion) {
    const std::optional<HeldVoiceGroup> group = HeldVoiceGroup::decode(heldJson(
        R"({"id":"g1","members":[{"sessionId":"m1","chunkIndex":1},{"sessionId":"m2","chunkIndex":4},5],
            "seed":{"sessionId":"x"},"sessions":["m1",2,""]})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(heldIds(group->members), (QStringList{"m1#1", "m2#4"}));
    EXPECT_EQ(group->sessions, (QStringList{"m1", ""}));
    EXPECT_EQ(group->sampleCount, 2);
    EXPECT_EQ(group->seed.id(), "m1#1");
    EXPECT_FALSE(group->suggestionName);
    EXPECT_FALSE(group->suggestionTier);
    EXPECT_EQ(group->suggestionSimilarity, 0);
    EXPECT_EQ(group->suggestionAgreeing, 0);
    EXPECT_EQ(group->suggestionOf, 0);
    EXPECT_FALSE(group->ownerCaution);

    // Unlike a sample's suggestion, a group's suggestion with an empty name is kept along with its
    // numbers, and its missing tier stays empty instead of becoming "likely". A given sample count
    // wins over the single member.
    const std::optional<HeldVoiceGroup> named = HeldVoiceGroup::decode(heldJson(
        R"({"id":"g2","members":[{"sessionId":"m1","chunkIndex":1}],"sampleCount":9,
            "suggestion":{"name":"","similarity":0.7,"agreeing":3,"of":5,"ownerCaution":true}})"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->sampleCount, 9);
    EXPECT_EQ(named->suggestionName, "");
    EXPECT_FALSE(named->suggestionTier);
    EXPECT_EQ(named->suggestionAgreeing, 3);
    EXPECT_EQ(named->suggestionOf, 5);
    EXPECT_TRUE(named->ownerCaution);
}

// Groups inherit the rule of their samples: a suggestion that arrives on a member must change
// neither equality nor hash.
TEST(HeldVoiceGroupEquality, membersCompareBySessionAndChunkOnly) {
    const std::optional<HeldVoiceGroup> plain =
        HeldVoiceGroup::decode(heldJson(R"({"id":"g","members":[{"sessionId":"m1","chunkIndex":1}]})"));
    const std::optional<HeldVoiceGroup> suggested = HeldVoiceGroup::decode(heldJson(
        R"({"id":"g","members":[{"sessionId":"m1","chunkIndex":1,"suggestion":{"name":"Ana"}}]})"));
    ASSERT_TRUE(plain && suggested);
    EXPECT_EQ(*plain, *suggested);
    EXPECT_EQ(qHash(*plain), qHash(*suggested));
}

// The seed is played first and every member equal to it is left out, so both entries for b
// disappear behind the leading one. A seed that is no member removes nothing, and the repeated b
// stays, which gives five entries.
TEST(HeldVoiceGroupPlayOrder, seedFirstThenTheOtherMembersInOrder) {
    const char* members = R"("members":[{"sessionId":"a","chunkIndex":0},{"sessionId":"b","chunkIndex":0},
                                        {"sessionId":"c","chunkIndex":0},{"sessionId":"b","chunkIndex":0}])";
    const std::optional<HeldVoiceGroup> seedInside = HeldVoiceGroup::decode(
        heldJson((QByteArray(R"({"id":"g",)") + members + R"(,"seed":{"sessionId":"b","chunkIndex":0}})").constData()));
    const std::optional<HeldVoiceGroup> seedOutside = HeldVoiceGroup::decode(
        heldJson((QByteArray(R"({"id":"g",)") + members + R"(,"seed":{"sessionId":"d","chunkIndex":0}})").constData()));
    ASSERT_TRUE(seedInside && seedOutside);
    EXPECT_EQ(heldIds(seedInside->playOrder()), (QStringList{"b#0", "a#0", "c#0"}));
    EXPECT_EQ(heldIds(seedOutside->playOrder()), (QStringList{"d#0", "a#0", "b#0", "c#0", "b#0"}));
}

// The command takes one exact text, so the comparison is on characters and not on parsed JSON,
// where key order and escapes would be lost.
TEST(HeldMembersArgument, isCompactWithSortedKeysAndEscapedSolidus) {
    struct Case {
        QList<HeldSampleRef> samples;
        const char* expected;
    };
    const QList<Case> cases{
        {{}, "[]"},
        {{HeldSampleRef(QStringLiteral("m1"), 3), HeldSampleRef(QStringLiteral("m1"), 7)},
         R"([{"chunkIndex":3,"sessionId":"m1"},{"chunkIndex":7,"sessionId":"m1"}])"},
        {{HeldSampleRef(QStringLiteral("a/b"), 0)}, R"([{"chunkIndex":0,"sessionId":"a\/b"}])"},
        {{HeldSampleRef(QStringLiteral("q\"\\\n\x01z"), 2)}, R"([{"chunkIndex":2,"sessionId":"q\"\\\n\u0001z"}])"},
        {{HeldSampleRef(QStringLiteral("é"), 1), HeldSampleRef(QStringLiteral("é"), 1)},
         "[{\"chunkIndex\":1,\"sessionId\":\"\u00e9\"},{\"chunkIndex\":1,\"sessionId\":\"\u00e9\"}]"},
        {{HeldSampleRef(QString(QChar(0xd800)), 1)}, "[]"},
    };
    for (const Case& item : cases) EXPECT_EQ(heldMembersJSON(item.samples), QString::fromUtf8(item.expected));
}

}  // namespace
