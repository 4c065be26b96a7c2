// Decoding the server's speaker review and the values derived from it.
#include <gtest/gtest.h>

#include "models/voices/speaker_review.h"
#include "support-app/printers.h"

namespace {

// Supplies a session id only when the test gave none, because decode yields nothing without one.
// The object is taken by value since it may be changed.
std::optional<SpeakerReview> speakerReviewOf(JSONObject object) {
    if (!object.contains(QStringLiteral("sessionId"))) object.insert(QStringLiteral("sessionId"), QStringLiteral("s1"));
    return SpeakerReview::decode(object);
}

// value() throws on an empty optional, so a fixture that does not decode fails its test at once
// instead of handing on an undefined voice.
ReviewVoice speakerVoiceOf(const JSONObject& object) {
    return ReviewVoice::decode(object).value();
}

TEST(SpeakerReviewTest, aReviewNeedsAStringSessionIdAndDefaultsEveryOtherField) {
    EXPECT_FALSE(SpeakerReview::decode(JSONObject{{"title", "x"}}));
    EXPECT_FALSE(SpeakerReview::decode(JSONObject{{"sessionId", JSONValue(4)}}));
    EXPECT_FALSE(SpeakerReview::decode(JSONValue("s1")));
    // An empty session id is accepted here, whereas an inbox row with one is dropped.
    EXPECT_EQ(SpeakerReview::decode(JSONObject{{"sessionId", ""}})->sessionId, "");

    const SpeakerReview bare = SpeakerReview::decode(JSONObject{{"sessionId", "s1"}}).value();
    EXPECT_EQ(bare.title, "Untitled meeting");
    EXPECT_EQ(bare.segments, 0);
    EXPECT_FALSE(bare.attributed);
    EXPECT_EQ(bare.durationMs, 0);
    EXPECT_TRUE(bare.voices.isEmpty());
    EXPECT_TRUE(bare.timeline.isEmpty());
    EXPECT_EQ(bare.recordId, "");
    EXPECT_TRUE(bare.isMutable);
    EXPECT_EQ(bare.librarySource, "standalone_recordings");
    // Each operand tests whether the optional holds a value, not what the value is: a stored 0
    // would fail this check just as 90000 would.
    EXPECT_FALSE(bare.assertedSegments || bare.attributedSpeakingMs || bare.unattributedSpeakingMs ||
                 bare.notCapturedMs || bare.speakingTimeSource || bare.blendedRecordId);

    // Fields of the wrong type fall back one by one: the text "false" leaves the review mutable,
    // and the fraction of 90000.9 is cut off. The key "source" is what fills librarySource.
    const SpeakerReview typed = speakerReviewOf({{"mutable", "false"},
                                                 {"durationMs", JSONValue(90000.9)},
                                                 {"segments", "12"},
                                                 {"source", "library"},
                                                 {"speakingTimeSource", "words"}})
                                    .value();
    EXPECT_TRUE(typed.isMutable);
    EXPECT_EQ(typed.durationMs, 90000);
    EXPECT_EQ(typed.segments, 0) << "a number written as text counts as missing";
    EXPECT_EQ(typed.librarySource, "library");
    EXPECT_EQ(typed.speakingTimeSource, "words");
}

TEST(SpeakerReviewTest, voicesDecodeLenientlyAndDropOnlyAMissingLabel) {
    const SpeakerReview review =
        speakerReviewOf({{"voices", JSONArray{JSONObject{{"label", "Ada"}, {"reliability", "Confident"}},
                                              JSONObject{{"segments", JSONValue(3)}},
                                              JSONObject{{"label", ""}, {"nameAsserted", JSONValue(false)}},
                                              JSONObject{{"label", "Ext"},
                                                         {"reliability", "unreliable"},
                                                         {"assertionBlockers",
                                                          JSONArray{"short", JSONValue(1), nullptr, "thrash"}},
                                                         {"thrashesWith", JSONArray{JSONObject{{"speaker", "Ada"}},
                                                                                    JSONObject{{"meanRun", JSONValue(2)}}}},
                                                         {"phrases", JSONArray{JSONObject{{"text", ""}},
                                                                               JSONObject{{"text", "Hello"}}}}}}}})
            .value();
    // Four voices go in and three come out. The one without a label is dropped, while the one with
    // an empty label stays, so the indexes below are those after the drop.
    ASSERT_EQ(review.voices.size(), 3);
    // "Confident" is not a known reliability, and such a value falls back to weak rather than
    // costing the voice.
    EXPECT_EQ(review.voices[0].reliability, ReviewVoice::Reliability::weak);
    EXPECT_EQ(review.voices[0].displayName(), "Ada");
    EXPECT_EQ(review.voices[1].displayName(), "Unidentified voice");
    EXPECT_EQ(review.voices[2].reliability, ReviewVoice::Reliability::unreliable);
    // Entries of another type are skipped and the remaining ones keep their order.
    EXPECT_EQ(review.voices[2].assertionBlockers, (QStringList{"short", "thrash"}));
    // A pair without a speaker is dropped, but one without a mean run is kept with 0.
    EXPECT_EQ(review.voices[2].thrashesWith, (QList<SpeakerThrashPair>{{"Ada", 0}}));
    // The phrase with empty text is dropped. "Hello" came without a start time, which counts as 0
    // and gives the stamp below.
    ASSERT_EQ(review.voices[2].phrases.size(), 1);
    EXPECT_EQ(review.voices[2].phrases[0].stamp(), "0:00");
}

TEST(SpeakerReviewTest, theTimelineKeepsEachRunsPositionAsReceived) {
    const SpeakerReview review =
        speakerReviewOf({{"timeline", JSONArray{JSONObject{{"speaker", "A"}}, JSONObject{{"startMs", JSONValue(5)}},
                                                JSONObject{{"speaker", "B"}, {"startMs", JSONValue(9)},
                                                           {"endMs", JSONValue(4)}}}}})
            .value();
    ASSERT_EQ(review.timeline.size(), 2);
    EXPECT_EQ(review.timeline[0].id(), 0);
    // The id is the run's position in the received array. The middle entry has no speaker and is
    // dropped, yet it still uses up position 1, so the id must not be taken for an index into the
    // decoded list.
    EXPECT_EQ(review.timeline[1].id(), 2);
    // This run ends at 4 and starts at 9; the duration is held at 0 instead of becoming -5.
    EXPECT_EQ(review.timeline[1].durationMs(), 0);
}

TEST(SpeakerReviewTest, stampsAndPhraseIds) {
    // Milliseconds are cut to whole seconds, so 59,999 is still 0:59. Minutes do not roll over
    // into hours: 3,725,000 ms are 3,725 s, which is 62 minutes and 5 seconds.
    const struct {
        qint64 ms;
        const char* stamp;
    } stamps[] = {{0, "0:00"}, {59'999, "0:59"}, {60'000, "1:00"}, {3'725'000, "62:05"}};
    for (const auto& c : stamps) EXPECT_EQ(speaker_review::stamp(c.ms), c.stamp);

    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    // The id joins the start in milliseconds and the first 24 characters of the text, so the
    // thirty characters end at x.
    EXPECT_EQ((SpeakerPhrase{thirty, 61'000, {}}.id()), "61000-abcdefghijklmnopqrstuvwx");
    // Neither the text after the cut nor the third member enters the id, so two phrases that
    // differ only there share one.
    EXPECT_EQ((SpeakerPhrase{thirty, 61'000, {}}.id()), (SpeakerPhrase{thirty + "!", 61'000, 4}.id()));
    // The letter and its combining accent pass into the id unchanged, without being merged into
    // one character.
    EXPECT_EQ((SpeakerPhrase{QStringLiteral("e\u0301"), 1, {}}.id()), QStringLiteral("1-e\u0301"));
}

// Unattributed voices come first with rank 0, then those whose name is not asserted, then the
// rest. The owner's object has no nameAsserted key and still gets rank 2, so a missing key counts
// as asserted. An unattributed voice has no candidate name to confirm and no attribution to take
// back.
TEST(SpeakerReviewTest, rankAndActionsFollowReliabilityAndAssertion) {
    const ReviewVoice unattributed = speakerVoiceOf({{"label", "E"}, {"reliability", "unattributed"}});
    const ReviewVoice candidate = speakerVoiceOf({{"label", "C"}, {"nameAsserted", JSONValue(false)}});
    const ReviewVoice owner = speakerVoiceOf({{"label", "O"}, {"isOwner", JSONValue(true)}});
    EXPECT_EQ(unattributed.reviewQueueRank(), 0);
    EXPECT_EQ(candidate.reviewQueueRank(), 1);
    EXPECT_EQ(owner.reviewQueueRank(), 2);
    EXPECT_TRUE(candidate.canConfirmCandidate());
    EXPECT_FALSE(unattributed.canConfirmCandidate());
    EXPECT_FALSE(unattributed.canDeattribute());
    EXPECT_FALSE(owner.canRename());
}

TEST(SpeakerReviewTest, voicesForReviewOrderByRankThenSegmentsThenServerOrder) {
    const SpeakerReview review =
        speakerReviewOf({{"voices", JSONArray{JSONObject{{"label", "named"}, {"segments", JSONValue(40)}},
                                              JSONObject{{"label", "u5"}, {"reliability", "unattributed"},
                                                         {"segments", JSONValue(5)}},
                                              JSONObject{{"label", "cand"}, {"nameAsserted", JSONValue(false)},
                                                         {"segments", JSONValue(12)}},
                                              JSONObject{{"label", "u9"}, {"reliability", "unattributed"},
                                                         {"segments", JSONValue(9)}},
                                              JSONObject{{"label", "u9b"}, {"reliability", "unattributed"},
                                                         {"segments", JSONValue(9)}}}}})
            .value();
    QStringList order;
    for (const ReviewVoice& voice : review.voicesForReview()) order.append(voice.label);
    // Rank goes before size: "cand" with 12 segments precedes "named" with 40. Within a rank more
    // segments come first, and u9 and u9b, both with 9, keep the server's order, which calls for a
    // stable sort.
    EXPECT_EQ(order, (QStringList{"u9", "u9b", "u5", "cand", "named"}));
    // Only the three unattributed voices count as unnamed; "cand" does not, although its name is
    // not asserted.
    EXPECT_EQ(review.unnamedVoiceCount(), 3);
}

TEST(SpeakerReviewTest, coverageAndSharesNeedSixtyPercentAttributed) {
    // Coverage is the attributed time divided by both times together: 60 of 100 gives 0.6 and just
    // reaches the limit, 59 of 100 misses it. With no speaking time at all there is no coverage,
    // rather than 0 or a division by zero.
    const struct {
        qint64 attributed;
        qint64 unattributed;
        std::optional<double> coverage;
    } cases[] = {{0, 0, std::nullopt}, {60, 40, 0.6}, {59, 41, 0.59}};
    for (const auto& c : cases) {
        const SpeakerReview review =
            speakerReviewOf({{"attributedSpeakingMs", JSONValue(c.attributed)},
                             {"unattributedSpeakingMs", JSONValue(c.unattributed)},
                             {"voices", JSONArray{JSONObject{{"label", "A"}, {"speakingMs", JSONValue(10)}}}}})
                .value();
        EXPECT_EQ(review.speakingCoverage(), c.coverage);
        // The coverage is tested for presence before it is read, so the case without one expects
        // no share.
        EXPECT_EQ(review.shareOfIdentified(review.voices[0]).has_value(), c.coverage && *c.coverage >= 0.6);
    }

    // The 90 and 10 only carry the coverage of 0.9 past the limit; the shares come from the
    // voices' own times. C has no asserted name, so it gets no share and is left out of the total:
    // A has 30000 of 40000, or 0.75, where counting C would make it a third.
    const SpeakerReview review =
        speakerReviewOf({{"attributedSpeakingMs", JSONValue(90)},
                         {"unattributedSpeakingMs", JSONValue(10)},
                         {"voices", JSONArray{JSONObject{{"label", "A"}, {"speakingMs", JSONValue(30000)}},
                                              JSONObject{{"label", "B"}, {"speakingMs", JSONValue(10000)}},
                                              JSONObject{{"label", "C"}, {"speakingMs", JSONValue(50000)},
                                                         {"nameAsserted", JSONValue(false)}}}}})
            .value();
    EXPECT_EQ(review.shareOfIdentified(review.voices[0]), 0.75);
    EXPECT_EQ(review.shareOfIdentified(review.voices[1]), 0.25);
    EXPECT_EQ(review.shareOfIdentified(review.voices[2]), std::nullopt);
}

TEST(SpeakerReviewTest, namesAreLookedUpByTheFirstVoiceWithTheLabelInAnySpelling) {
    // The labels hold the single character U+00EB, while the lookups below write e followed by a
    // combining U+0308. Both spell the same name, so they must match by canonical equivalence and
    // not by code unit.
    const SpeakerReview review =
        speakerReviewOf({{"voices", JSONArray{JSONObject{{"label", "Zo\u00eb"}, {"nameAsserted", JSONValue(false)}},
                                              JSONObject{{"label", "Zo\u00eb"}}}}})
            .value();
    // Two voices carry this label and the first one decides, so the asserted name of the second
    // does not count.
    EXPECT_FALSE(review.assertsName(QStringLiteral("Zoe\u0308")));
    EXPECT_EQ(review.displayName(QStringLiteral("Zoe\u0308")), "Unidentified voice");
    // A label that no voice carries is shown as it stands, yet it does not count as an asserted
    // name.
    EXPECT_EQ(review.displayName(QStringLiteral("Nobody")), "Nobody");
    EXPECT_FALSE(review.assertsName(QStringLiteral("Nobody")));
}

}  // namespace
