// The fences: loading the list, asking for and cancelling a release, and the three answers a
// release can get (released, confirmation required, refused) besides a failed run.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Runs FenceState against the fixture's scripted helper. A call on the state starts a helper run,
// answer() completes it, and the fields are checked both while the run is open and after it. A
// release may start a reload of the list when its answer arrives, so a test often has to answer a
// second run before the release counts as over. Loads and releases keep separate error fields, and
// a release is asked for first and carried out by a second call.
class FenceStateTest : public ControllerFixture {
protected:
    FenceState& fences() { return model().fences(); }

    // Only the target is filled in. That is all the release command sends, and two records made
    // for the same target compare equal.
    static FenceRecord fence(const QString& target) {
        FenceRecord record;
        record.target = target;
        return record;
    }
};

TEST_F(FenceStateTest, loadingReadsTheObjectEntriesInOrderAndKeepsTheListOnFailure) {
    fences().loadFences();
    EXPECT_TRUE(fences().fenceRecordsLoading.get());
    EXPECT_EQ(helper.request(latestCall("fences")).arguments, QStringList{"fences"});
    EXPECT_EQ(helper.request(latestCall("fences")).timeoutSeconds, std::nullopt);
    // The middle entry is a string and gets dropped, so three entries give two records in their
    // original order. The last one leaves out most fields to show the defaults.
    const JSONArray entries{
        JSONObject{{"target", "codex:t1"},
                   {"provider", "codex"},
                   {"reason", "unknown delivery"},
                   {"turnId", "turn-9"},
                   {"fencedAt", JSONValue(1'700'000'000'000.0)}},
        JSONValue("not a record"),
        JSONObject{{"target", "claude:t2"}, {"headBefore", "abc123"}},
    };
    answer("fences", ScriptedHelperRunner::success({{"fences", entries}, {"degraded", JSONValue(true)}}));
    ASSERT_EQ(fences().fenceRecords->size(), 2);
    const FenceRecord& first = fences().fenceRecords->at(0);
    EXPECT_EQ(first.target, "codex:t1");
    EXPECT_EQ(first.provider, "codex");
    EXPECT_EQ(first.reason, "unknown delivery");
    EXPECT_EQ(first.turnId, "turn-9");
    EXPECT_EQ(first.fencedAt, 1'700'000'000'000.0);
    // A missing head stays absent, whereas the second record's missing provider and time become an
    // empty text and 0.
    EXPECT_EQ(first.headBefore, std::nullopt);
    const FenceRecord& second = fences().fenceRecords->at(1);
    EXPECT_EQ(second.headBefore, "abc123");
    EXPECT_EQ(second.provider, "");
    EXPECT_EQ(second.fencedAt, 0);
    EXPECT_TRUE(fences().fenceDegraded.get());
    EXPECT_FALSE(fences().fenceRecordsLoading.get());

    // The second load fails: both records from the first stay, and the message goes to the fences'
    // own error field.
    fences().loadFences();
    answer("fences", refusal("Could not reach the glasses server."));
    EXPECT_EQ(fences().fenceRecords->size(), 2);
    EXPECT_EQ(fences().fenceRecordsError.get(), "Could not reach the glasses server.");
    EXPECT_FALSE(fences().fenceRecordsLoading.get());
    EXPECT_FALSE(model().core().error.get()) << "a failed fence load is no alert";
}

TEST_F(FenceStateTest, askingClearsTheLastNoteAndErrorAndCancellingDropsThePendingRelease) {
    // Both texts are planted by hand, so that their clearing can be seen.
    fences().fenceReleaseNote.set(QStringLiteral("old note"));
    fences().fenceReleaseError.set(QStringLiteral("old error"));
    fences().askReleaseFence(fence("codex:t1"));
    EXPECT_EQ(fences().fencePendingRelease.get(), fence("codex:t1"));
    EXPECT_FALSE(fences().fenceReleaseNote.get());
    EXPECT_FALSE(fences().fenceReleaseError.get());
    fences().cancelReleaseFence();
    EXPECT_FALSE(fences().fencePendingRelease.get());
    // Asking and cancelling change only local state; it takes releaseFence() to run the helper.
    EXPECT_EQ(helper.callCount(), 0);
}

TEST_F(FenceStateTest, aReleaseThatWentThroughClearsThePendingOneAndReloads) {
    fences().askReleaseFence(fence("codex:t1"));
    // The true flag is what adds "--confirm" to the command; the next test passes false and
    // expects it to be absent.
    fences().releaseFence(fence("codex:t1"), true);
    EXPECT_TRUE(fences().fenceReleasing.get());
    EXPECT_EQ(helper.request(latestCall("fence-release")).arguments,
              (QStringList{"fence-release", "--target", "codex:t1", "--confirm"}));
    answer("fence-release", ScriptedHelperRunner::success({{"released", JSONValue(true)}}, "Released"));
    EXPECT_EQ(fences().fenceReleaseNote.get(), FenceState::releasedNote);
    EXPECT_FALSE(fences().fencePendingRelease.get());
    // The test does not ask for this reload, the answer to the release started it. The check has
    // to stop the test on failure, because the answer below needs an open run.
    ASSERT_EQ(callsOf("fences"), 1);
    EXPECT_TRUE(fences().fenceReleasing.get()) << "releasing lasts until the list is reloaded";
    // The reply carries no list, which shows that the end of the reload clears the flag, whatever
    // was loaded.
    answer("fences", ScriptedHelperRunner::success());
    EXPECT_FALSE(fences().fenceReleasing.get());
}

TEST_F(FenceStateTest, aReleaseThatNeedsConfirmationKeepsItPendingAndReloadsNothing) {
    fences().askReleaseFence(fence("codex:t1"));
    fences().releaseFence(fence("codex:t1"), false);
    EXPECT_EQ(helper.request(latestCall("fence-release")).arguments,
              (QStringList{"fence-release", "--target", "codex:t1"}));
    // The run succeeded but released nothing. The record stays pending so that the user can still
    // confirm it, and the flag falls at once because no reload follows.
    answer("fence-release", ScriptedHelperRunner::success({{"confirmationRequired", JSONValue(true)}}));
    EXPECT_EQ(fences().fenceReleaseNote.get(), FenceState::confirmationNote);
    EXPECT_EQ(fences().fencePendingRelease.get(), fence("codex:t1"));
    EXPECT_EQ(callsOf("fences"), 0);
    EXPECT_FALSE(fences().fenceReleasing.get());
}

TEST_F(FenceStateTest, aRefusedReleaseShowsTheRepliesMessageAndReloadsAFailedRunDoesNot) {
    fences().releaseFence(fence("codex:t1"), true);
    // The helper run succeeds here and it is the reply that says no. Its message becomes the
    // error, and the list is still reloaded.
    answer("fence-release", ScriptedHelperRunner::success({{"released", JSONValue(false)}}, "The thread is busy."));
    EXPECT_EQ(fences().fenceReleaseError.get(), "The thread is busy.");
    EXPECT_EQ(callsOf("fences"), 1);
    // Ends the reload and with it the first release, before the second one begins.
    answer("fences", ScriptedHelperRunner::success());

    fences().releaseFence(fence("codex:t1"), true);
    // This time the run itself fails. The count of loads stays at 1, and the releasing flag ends
    // without waiting for a reload.
    answer("fence-release", refusal("The Kiv operation took too long."));
    EXPECT_EQ(fences().fenceReleaseError.get(), "The Kiv operation took too long.");
    EXPECT_EQ(callsOf("fences"), 1);
    EXPECT_FALSE(fences().fenceReleasing.get());
}

TEST_F(FenceStateTest, theExplanationIsOneFixedText) {
    EXPECT_EQ(FenceRecord::explanation(),
              "An earlier turn on this thread may or may not have been delivered. Open the thread on your computer and "
              "check before releasing this.");
}

TEST_F(FenceStateTest, theHeadlineCountsTheLastSuccessfulLoadAndIsEmptyBeforeOne) {
    EXPECT_EQ(fences().fenceHeadline.get(), "");
    const JSONObject entry{{"target", "t"}};
    // The steps build on one another in a single model. Of four entries the number 3 is dropped,
    // which leaves "3 fenced", and equal targets are counted separately. A failure keeps the last
    // headline, while a successful reply without a proper list counts as an empty one.
    const struct {
        HelperResult reply;
        const char* headline;
    } steps[] = {
        {refusal("Server stopped"), ""},
        {ScriptedHelperRunner::success({{"fences", JSONArray{}}}), "None"},
        {ScriptedHelperRunner::success({{"fences", JSONArray{entry, entry, JSONValue(3), entry}}}), "3 fenced"},
        {refusal("Server stopped"), "3 fenced"},
        {ScriptedHelperRunner::success({{"fences", JSONValue("not a list")}}), "None"},
    };
    for (const auto& step : steps) {
        fences().loadFences();
        answer("fences", step.reply);
        EXPECT_EQ(fences().fenceHeadline.get(), step.headline);
    }
}

TEST_F(FenceStateTest, overlappingLoadsShowLoadingUntilTheLastOneEnds) {
    fences().loadFences();
    // The index has to be taken now, because after the second load latestCall() points to the
    // newer run.
    const qsizetype first = latestCall("fences");
    fences().loadFences();
    // One of two loads is over, so its reply may not simply switch loading off.
    helper.complete(first, ScriptedHelperRunner::success());
    EXPECT_TRUE(fences().fenceRecordsLoading.get()) << "the second load still runs";
    answer("fences", ScriptedHelperRunner::success());
    EXPECT_FALSE(fences().fenceRecordsLoading.get());
}

TEST_F(FenceStateTest, cancellingDuringAReleaseDropsThePendingOneButNotTheRunningFlag) {
    fences().askReleaseFence(fence("codex:t1"));
    fences().releaseFence(fence("codex:t1"), false);
    // Cancelling does not stop the helper run; its answer still arrives below and sets the note.
    fences().cancelReleaseFence();
    EXPECT_FALSE(fences().fencePendingRelease.get());
    EXPECT_TRUE(fences().fenceReleasing.get()) << "the release still runs";
    answer("fence-release", ScriptedHelperRunner::success({{"confirmationRequired", JSONValue(true)}}));
    EXPECT_FALSE(fences().fenceReleasing.get());
    EXPECT_EQ(fences().fenceReleaseNote.get(), FenceState::confirmationNote) << "the release applies its outcome";
}

TEST(FenceRecordLabel, theFenceTimeIsShownInTheUsersZoneOrAsUnknown) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const double mayFirst = QDateTime(QDate(2024, 5, 1), QTime(14, 5), QTimeZone::utc()).toMSecsSinceEpoch();
    // The same instant reads 14:05 in UTC and 16:05 in Berlin, which is two hours ahead in May. A
    // value of 1000 is one second after the epoch and still a time, while zero and negative values
    // are unknown. The text holds the very same milliseconds as the first case, yet is not
    // converted to a number.
    const struct {
        JSONValue fencedAt;
        QTimeZone zone;
        const char* label;
    } cases[] = {
        {JSONValue(mayFirst), QTimeZone::utc(), "May 1, 14:05"},
        {JSONValue(mayFirst), QTimeZone(QByteArrayLiteral("Europe/Berlin")), "May 1, 16:05"},
        {JSONValue(1000.0), QTimeZone::utc(), "Jan 1, 00:00"},
        {JSONValue(0.0), QTimeZone::utc(), "unknown time"},
        {JSONValue(-5.0), QTimeZone::utc(), "unknown time"},
        {JSONValue(QStringLiteral("1714572300000")), QTimeZone::utc(), "unknown time"},
        {JSONValue(), QTimeZone::utc(), "unknown time"},
    };
    for (const auto& c : cases) {
        const FenceRecord record = FenceRecord::decode(JSONObject{{"fencedAt", c.fencedAt}});
        EXPECT_EQ(record.fencedAtLabel(english, c.zone), c.label) << record.fencedAt;
    }
}

}  // namespace
