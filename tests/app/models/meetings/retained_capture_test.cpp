// Unsaved and still-open captures: counts from numbers or numeric text, the defaults computed from
// them, the short id and the row labels.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/retained_capture.h"
#include "support-app/printers.h"

namespace {

// The wrapper under "v" serves both single captures and the bare list that decodeList is given
// below.
JSONValue valueFrom(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

OrphanCapture orphan(const char* json) {
    // If the capture does not decode, the failure is recorded with its JSON and a default capture
    // is returned, so the caller has something to compare.
    const std::optional<OrphanCapture> capture = OrphanCapture::decode(valueFrom(json));
    EXPECT_TRUE(capture.has_value()) << json;
    return capture.value_or(OrphanCapture{});
}

StrandedCapture stranded(const char* json) {
    const std::optional<StrandedCapture> capture = StrandedCapture::decode(valueFrom(json));
    EXPECT_TRUE(capture.has_value()) << json;
    return capture.value_or(StrandedCapture{});
}

TEST(RetainedCapture, countsTakeANumbersIntegralPartOrStrictlyNumericText) {
    // The first half of a pair is raw JSON, so the inner quotes make the value text. A number
    // loses its fraction, 2.9 to 2. Text must be a whole number with at most a sign: "+4" and "-2"
    // pass, while "3.5" and " 3" give 0 and are not trimmed or cut. Values of other kinds also
    // give 0.
    const QList<std::pair<const char*, qint64>> cases{
        {"2.9", 2}, {"\"3\"", 3}, {"\"+4\"", 4}, {"\"-2\"", -2}, {"\"3.5\"", 0}, {"\" 3\"", 0}, {"true", 0}, {"null", 0}};
    for (const auto& [chunkFiles, expected] : cases) {
        const QByteArray json = QByteArray(R"({"sessionId":"s","chunkFiles":)") + chunkFiles + "}";
        EXPECT_EQ(orphan(json.constData()).chunkFiles, expected) << chunkFiles;
    }
}

TEST(RetainedCapture, elementsWithoutAnIdAreDroppedAndTheOthersKeepTheirOrder) {
    // The middle three elements are dropped: one has no session id, one has an empty one and one
    // is a plain number. The list around them is still read to its end, so "b" is found.
    const JSONValue list = valueFrom(R"([{"sessionId":"a"},{"chunkFiles":3},{"sessionId":""},5,{"sessionId":"b"}])");
    const QList<OrphanCapture> orphans = OrphanCapture::decodeList(*list.arrayValue());
    ASSERT_EQ(orphans.size(), 2);
    EXPECT_EQ(orphans.at(0).sessionId, "a");
    EXPECT_EQ(orphans.at(1).sessionId, "b");
    // Stranded captures follow the same id rule, hence the same list and the same count.
    EXPECT_EQ(StrandedCapture::decodeList(*list.arrayValue()).size(), 2);
}

TEST(RetainedCapture, recoverableDefaultsToTwoOrMoreChunksNotYetRecovered) {
    // The default needs at least two chunks and no earlier recovery; "2" as text counts as 2
    // before the default is worked out. A value given in the reply wins over it, as the last of
    // these four checks shows with a single chunk.
    EXPECT_FALSE(orphan(R"({"sessionId":"s","chunkFiles":1})").recoverable);
    EXPECT_TRUE(orphan(R"({"sessionId":"s","chunkFiles":"2"})").recoverable);
    EXPECT_FALSE(orphan(R"({"sessionId":"s","chunkFiles":5,"recovered":true})").recoverable);
    EXPECT_TRUE(orphan(R"({"sessionId":"s","chunkFiles":1,"recoverable":true})").recoverable);

    // With 1, 3 and 4 chunks the first capture falls below the limit of two, and the other two
    // keep their order.
    const QList<OrphanCapture> all{orphan(R"({"sessionId":"a","chunkFiles":1})"),
                                   orphan(R"({"sessionId":"b","chunkFiles":3})"),
                                   orphan(R"({"sessionId":"c","chunkFiles":4})")};
    const QList<OrphanCapture> offered = OrphanCapture::recoverableAmong(all);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0).sessionId, "b");
    EXPECT_EQ(offered.at(1).sessionId, "c");
}

TEST(RetainedCapture, longIdsAreCutAfterEighteenCharacters) {
    // Exactly 18 characters stay whole. With 19, the last one gives way to an ellipsis, so the
    // result is no shorter but shows that something was cut.
    EXPECT_EQ(shortCaptureId("abcdefghijklmnopqr"), "abcdefghijklmnopqr");
    EXPECT_EQ(shortCaptureId("abcdefghijklmnopqrs"), "abcdefghijklmnopqr\u2026");
}

TEST(RetainedCapture, orphanLabelsShowChunksAgeOrRecovery) {
    EXPECT_EQ(orphan(R"({"sessionId":"cap1","chunkFiles":1})").label(), "cap1 \u00B7 1 chunk");
    EXPECT_EQ(orphan(R"({"sessionId":"cap1","chunkFiles":0})").label(), "cap1 \u00B7 0 chunks");
    // The age has one decimal even for a whole number, so 3 reads "3.0h".
    EXPECT_EQ(orphan(R"({"sessionId":"cap1","chunkFiles":1,"ageHours":3})").label(), "cap1 \u00B7 1 chunk \u00B7 3.0h");
    EXPECT_EQ(orphan(R"({"sessionId":"cap1","chunkFiles":2,"ageHours":26.4})").label(),
              "cap1 \u00B7 2 chunks \u00B7 26.4h");
    // While a capture is recovering, that word stands before the chunks and the age is left out,
    // although the reply gives one.
    EXPECT_EQ(orphan(R"({"sessionId":"cap1","chunkFiles":2,"ageHours":3,"recovering":true})").label(),
              "cap1 \u00B7 recovering \u00B7 2 chunks");
    // A null age stays missing and does not turn into 0 hours.
    EXPECT_FALSE(orphan(R"({"sessionId":"cap1","ageHours":null})").ageHours);
}

TEST(RetainedCapture, strandedLabelsSayWhetherTheCaptureCanBeSaved) {
    // No chunks means nothing to save, so canSave defaults to false, and the missing transcript
    // state becomes "unknown". The four chunks in the next checks turn the default round.
    const StrandedCapture empty = stranded(R"({"sessionId":"cap2","chunks":0})");
    EXPECT_FALSE(empty.canSave);
    EXPECT_EQ(empty.transcriptState, "unknown");
    EXPECT_EQ(empty.label(), "cap2 \u00B7 Transcript unavailable; audio retained");

    EXPECT_EQ(stranded(R"({"sessionId":"cap2","chunks":4,"idleMinutes":1})").label(),
              "cap2 \u00B7 1 min idle \u00B7 ready to save");
    // An idle time of 0 is a real value and is shown, unlike a missing one.
    EXPECT_EQ(stranded(R"({"sessionId":"cap2","chunks":4,"idleMinutes":0})").label(),
              "cap2 \u00B7 0 min idle \u00B7 ready to save");
    // The state "no_speech" decides the label even with four chunks present, so "ready to save"
    // does not appear.
    EXPECT_EQ(stranded(R"({"sessionId":"cap2","chunks":4,"transcriptState":"no_speech"})").label(),
              "cap2 \u00B7 No usable speech detected; audio retained");
    // A canSave given in the reply overrides the default that four chunks would give.
    EXPECT_FALSE(stranded(R"({"sessionId":"cap2","chunks":4,"canSave":false})").canSave);
}

}  // namespace
