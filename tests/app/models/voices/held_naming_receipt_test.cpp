// Naming receipts and batches: their defaults, the expiry forms, when a preview may be applied on
// the injected clock, the counts the sheets show and the per-copy lines of a meeting.
#include <QTimeZone>
#include <gtest/gtest.h>

#include "models/voices/held_naming_receipt.h"
#include "models/json/json_value_parse.h"
#include "support-app/manual_clock.h"
#include "support-app/printers.h"

namespace {

// Feeds JSON texts to the naming receipt, meeting and batch types and checks what they decode,
// count and allow. Text passes through this parser, which records a failure and returns an empty
// object when it is not a JSON object, and the result goes to a receipt's constructor or to a
// decode function. The tests on applying start from one preview that meets the conditions and
// replace single keys, so a changed answer can be traced to that key. Time comes from a manual
// clock that moves only when a test advances it, which makes the exact moment of expiry testable.
JSONObject receiptDetails(const QByteArray& json) {
    const std::optional<JSONValue> value = parseJSONText(json);
    EXPECT_TRUE(value && value->objectValue()) << json.constData();
    return value && value->objectValue() ? *value->objectValue() : JSONObject();
}

// A receipt is built straight from the object with no way to refuse it, unlike meetings and
// batches, whose decode returns an optional. Bad or missing fields therefore have to show up as
// defaults.
HeldNamingReceipt receiptOf(const QByteArray& json) {
    return HeldNamingReceipt(receiptDetails(json));
}

// Exactly 64 characters, the length at which a preview can be applied; the tests below shorten it
// to 63 to make that fail.
const QByteArray receiptHash(64, 'a');

// A preview that may be applied until an hour after the manual clock's start; the extra keys
// (each after a comma) replace its own.
HeldNamingReceipt applicablePreview(const QByteArray& extra = {}) {
    // The manual clock starts at 09:30:00 UTC on 14 March 2025, so this expiry leaves 3600
    // seconds. The HTTP status is left out because its default of 200 already meets the condition.
    JSONObject details = receiptDetails(
        R"({"kind":"preview","previewHash":")" + receiptHash +
        R"(","expiresAt":"2025-03-14T10:30:00Z","members":[{"sessionId":"m1","chunkIndex":1,"status":"ready"}]})");
    if (!extra.isEmpty()) {
        // Dropping the leading comma and adding braces turns a fragment such as ,"owner":true into
        // an object of its own.
        const JSONObject overrides = receiptDetails("{" + extra.mid(1) + "}");
        // Inserting replaces the whole value under a key, so a case that gives members swaps the
        // entire list and does not add to it.
        for (auto item = overrides.cbegin(); item != overrides.cend(); ++item) details.insert(item.key(), item.value());
    }
    return HeldNamingReceipt(details);
}

TEST(HeldNamingReceiptDecoding, anEmptyAnswerTakesEveryDefault) {
    const ManualClock clock;
    const HeldNamingReceipt receipt{JSONObject()};
    EXPECT_EQ(receipt.kind, "unknown");
    EXPECT_EQ(receipt.speaker, "Voice");
    EXPECT_FALSE(receipt.previewHash);
    EXPECT_FALSE(receipt.expiresAt);
    EXPECT_EQ(receipt.httpStatus, 200);
    EXPECT_TRUE(receipt.meetings.isEmpty());
    EXPECT_TRUE(receipt.members.isEmpty());
    // The id is the preview hash if there is one, then the batch id; with neither it is "unknown"
    // here. The last two checks show that order.
    EXPECT_EQ(receipt.id(), "unknown");
    EXPECT_FALSE(receipt.canApply(clock));
    EXPECT_EQ(receiptOf(R"({"kind":"applied","batchId":"b1"})").id(), "b1");
    EXPECT_EQ(receiptOf(R"({"batchId":"b1","previewHash":"h"})").id(), "h");
}

// An empty speaker is still text and is kept, so the name is used only when the speaker is missing
// or of another kind, and "Voice" only when neither is text. A batch does not look at the name at
// all.
TEST(HeldNamingReceiptDecoding, speakerFallsBackToNameOnlyWhenItIsNoText) {
    struct Case {
        const char* json;
        const char* speaker;
    };
    for (const Case& item : {Case{R"({"name":"Ana"})", "Ana"}, Case{R"({"speaker":"","name":"Ana"})", ""},
                             Case{R"({"speaker":3,"name":"Ana"})", "Ana"}, Case{R"({"speaker":3,"name":4})", "Voice"}})
        EXPECT_EQ(receiptOf(item.json).speaker, item.speaker) << item.json;
    const std::optional<HeldNamingBatch> batch =
        HeldNamingBatch::decode(JSONValue(receiptDetails(R"({"batchId":"b1","name":"Ana"})")));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->speaker, "Voice");
}

TEST(HeldNamingReceiptExpiry, readsMillisecondsAndInternetDateTimes) {
    struct Case {
        const char* json;
        std::optional<QDateTime> expected;
    };
    const QDateTime november(QDate(2023, 11, 14), QTime(22, 13, 20), QTimeZone::utc());
    // A number is read as milliseconds since 1970, and 1700000000000 is the November instant
    // above. The form with an offset is the same instant, as 23:13:20 at +01:00 is 22:13:20 UTC. A
    // date without a time, a boolean and a number too large for a 64-bit integer leave the expiry
    // empty.
    for (const Case& item : {
             Case{R"({"expiresAt":1700000000000})", november},
             Case{R"({"expiresAt":"2023-11-14T22:13:20.250Z"})", november.addMSecs(250)},
             Case{R"({"expiresAt":"2023-11-14T22:13:20Z"})", november},
             Case{R"({"expiresAt":"2023-11-14T23:13:20+01:00"})", november},
             Case{R"({"expiresAt":"2023-11-14"})", std::nullopt},
             Case{R"({"expiresAt":true})", std::nullopt},
             Case{R"({"expiresAt":1e300})", std::nullopt},
         }) {
        const HeldNamingReceipt receipt = receiptOf(item.json);
        EXPECT_EQ(receipt.expiresAt.has_value(), item.expected.has_value()) << item.json;
        // A mismatch in presence is already reported above; this guard only keeps the comparison
        // from dereferencing an empty optional.
        if (receipt.expiresAt && item.expected) {
            EXPECT_EQ(*receipt.expiresAt, *item.expected) << item.json;
        }
    }
}

TEST(HeldNamingReceiptCanApply, everyConditionOfAPreviewIsNeeded) {
    const ManualClock clock;
    struct Case {
        QByteArray extra;
        bool applicable;
    };
    const QByteArray shortHash(63, 'a');
    // Each refused row breaks one condition. The hash of 63 letters plus an accented one passes
    // because its length is counted in characters, 64, and not in its 65 UTF-8 bytes. The member
    // without a session still counts as eligible, and an expiry equal to the current time is
    // already too late, while one millisecond more is enough.
    const QList<Case> cases{
        {"", true},
        {R"(,"kind":"applied")", false},
        {R"(,"httpStatus":201)", false},
        {R"(,"previewHash":")" + shortHash + R"(")", false},
        {R"(,"previewHash":")" + shortHash + "\u00e9\"", true},
        {R"(,"members":[{"sessionId":"m1","chunkIndex":1,"status":"skipped"}])", false},
        {R"(,"members":[{"status":"no_transcript_position"}])", true},
        {R"(,"expiresAt":"2025-03-14T09:30:00Z")", false},
        {R"(,"expiresAt":"2025-03-14T09:30:00.001Z")", true},
        {R"(,"expiresAt":null)", false},
    };
    for (const Case& item : cases) EXPECT_EQ(applicablePreview(item.extra).canApply(clock), item.applicable) << item.extra.constData();
}

TEST(HeldNamingReceiptCanApply, turnsFalseWhenTheClockPassesTheExpiry) {
    ManualClock clock;
    const HeldNamingReceipt receipt = applicablePreview();
    EXPECT_TRUE(receipt.canApply(clock));
    clock.advance(3599);
    EXPECT_TRUE(receipt.canApply(clock));
    // The clock now stands at 3599 + 1 = 3600 seconds, exactly the expiry, which no longer counts
    // as valid.
    clock.advance(1);
    EXPECT_FALSE(receipt.canApply(clock));
}

// The two confirmations are independent: listening does not stand in for the owner's
// acknowledgement, nor the other way round. A receipt that asks for neither applies with both
// false.
TEST(HeldNamingReceiptCanApply, asksForEachAcknowledgementOnlyWhenTheReceiptNeedsIt) {
    const ManualClock clock;
    struct Case {
        const char* extra;
        bool ownerAcknowledged, listened, applicable;
    };
    for (const Case& item : {
             Case{"", false, false, true},
             Case{R"(,"owner":true)", false, true, false},
             Case{R"(,"owner":true)", true, false, true},
             Case{R"(,"requiresListening":true)", true, false, false},
             Case{R"(,"requiresListening":true)", false, true, true},
             Case{R"(,"owner":true,"requiresListening":true)", true, true, true},
         })
        EXPECT_EQ(applicablePreview(item.extra).canApply(clock, item.ownerAcknowledged, item.listened),
                  item.applicable)
            << item.extra << item.ownerAcknowledged << item.listened;
}

// Three raw entries are eligible: the two with status "ready" and the one whose status is
// "no_transcript_position". The first of them has no session, so it counts there yet is missing
// from the four decoded members. An enrollment status does not add to the no-transcript count. The
// enrolled number 3.9 is cut to 3, while the string "2" is no number and gives 0.
TEST(HeldNamingReceiptCounts, eligibleOnRawEntriesAndNoTranscriptOnStatusOrLabelStatus) {
    const HeldNamingReceipt receipt = receiptOf(R"({"members":[
        {"status":"ready"},
        {"sessionId":"m1","chunkIndex":1,"status":"no_transcript_position"},
        {"sessionId":"m1","chunkIndex":2,"labelStatus":"no_transcript_position"},
        {"sessionId":"m1","chunkIndex":3,"enrollmentStatus":"no_transcript_position","status":"ready"},
        {"sessionId":"m1","chunkIndex":4,"status":"skipped","position":-1},
        "ready"],
        "enrolled":3.9,"deleted":"2","partial":true})");
    EXPECT_EQ(receipt.eligibleSamples(), 3);
    EXPECT_EQ(receipt.members.size(), 4);
    const QList<HeldNamingMemberOutcome> outcomes = receipt.memberOutcomes();
    ASSERT_EQ(outcomes.size(), 4);
    EXPECT_EQ(outcomes.first().id(), "m1#1");
    EXPECT_EQ(outcomes.last().position, -1);
    EXPECT_EQ(outcomes.last().audioStatus, "unknown");
    EXPECT_EQ(receipt.noTranscriptCount(), 2);
    EXPECT_EQ(receipt.enrolled(), 3);
    EXPECT_EQ(receipt.deleted(), 0);
    EXPECT_FALSE(receipt.profileEmbeddings());
    EXPECT_TRUE(receipt.partial());
}

// The first meeting has no labelled number, so it takes 3 named + 2 wider chunks = 5. The total is
// 5 + 7 = 12 from the ready and applied meetings; the reverted one feeds only the restored count,
// the failed one neither. The entry without a session is dropped, which leaves four meetings.
TEST(HeldNamingReceiptCounts, labelledAndRestoredCountOnlyTheirOwnMeetingStatuses) {
    const HeldNamingReceipt receipt = receiptOf(R"({"meetings":[
        {"sessionId":"a","status":"ready","namedChunks":[1,2,-3],"widerChunks":[4,5]},
        {"sessionId":"b","status":"applied","labelled":7},
        {"sessionId":"c","status":"reverted","labelled":4},
        {"sessionId":"d","status":"failed","labelled":100},
        {"status":"ready","labelled":100}]})");
    ASSERT_EQ(receipt.meetings.size(), 4);
    EXPECT_EQ(receipt.meetings.first().labelled, 5);
    EXPECT_EQ(receipt.meetings.first().named, (QList<qint64>{1, 2, -3}));
    EXPECT_EQ(receipt.labelled(), 12);
    EXPECT_EQ(receipt.restoredSegments(), 4);
}

TEST(HeldNamingMeetingCopies, receiptsWinOverCopiesAndEachLineNamesItsOutcome) {
    struct Case {
        const char* json;
        QStringList lines;
    };
    // An empty receipts array still wins and yields no lines, but an object under that key is not
    // a list, so the copies are used. A copy without a status takes the meeting's, and an empty
    // error still adds the dash. Entries whose copy is no text, or that are no objects, are
    // skipped.
    for (const Case& item : {
             Case{R"({"sessionId":"m","status":"applied","receipts":[],"copies":[{"copy":"x"}]})", {}},
             Case{R"({"sessionId":"m","status":"applied","receipts":{},"copies":[{"copy":"x"}]})", {"x: applied"}},
             Case{R"({"sessionId":"m","status":"applied","copies":[{"copy":"A","status":"S","error":"E"},{"copy":3},
                     {"copy":"B","error":""},"C"]})",
                  {"A: S \u2014 E", "B: applied \u2014 "}},
         }) {
        const std::optional<HeldNamingMeeting> meeting = HeldNamingMeeting::decode(
            JSONValue(receiptDetails(item.json)));
        ASSERT_TRUE(meeting) << item.json;
        EXPECT_EQ(meeting->copySummaries(), item.lines) << item.json;
    }
}

// A negative chunk or a missing session drops the entry just as a negative position does, so one
// of the four remains. The position is part of the id, after session and chunk.
TEST(HeldNamingPlaybackDecoding, aNegativePositionDropsTheMatch) {
    const HeldNamingReceipt receipt = receiptOf(R"({"meetings":[{"sessionId":"m","playback":[
        {"sessionId":"m","chunkIndex":2,"position":9},{"sessionId":"m","chunkIndex":2,"position":-1},
        {"sessionId":"m","chunkIndex":-2,"position":1},{"chunkIndex":2,"position":1}]}]})");
    ASSERT_EQ(receipt.meetings.size(), 1);
    ASSERT_EQ(receipt.meetings.first().playback.size(), 1);
    EXPECT_EQ(receipt.meetings.first().playback.first().id(), "m#2#9");
}

// A batch needs a non-empty id and must be an object, as the two refusals at the end show.
TEST(HeldNamingBatchDecoding, needsReviewOnlyWhenInterruptedOrPartial) {
    for (const auto& [status, needsReview] : {std::pair{"partial", true}, std::pair{"interrupted", true},
                                              std::pair{"applied", false}, std::pair{"unknown", false}}) {
        const std::optional<HeldNamingBatch> batch = HeldNamingBatch::decode(JSONValue(
            receiptDetails(QByteArray(R"({"batchId":"b","status":")") + status + R"(","profileEmbeddings":6})")));
        ASSERT_TRUE(batch) << status;
        EXPECT_EQ(batch->needsReview(), needsReview) << status;
        EXPECT_EQ(batch->profileEmbeddings(), 6);
    }
    EXPECT_FALSE(HeldNamingBatch::decode(JSONValue(receiptDetails(R"({"batchId":""})"))));
    EXPECT_FALSE(HeldNamingBatch::decode(JSONValue("b")));
}

}  // namespace
