// Today's job runs: durations and their labels, runs recorded once per job session when they stop
// working, the ledger cut to the current day and its cap, and the stored form.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

#include "models/pet/scheduled_job_ledger.h"
#include "pet_model_support.h"

namespace {

using namespace pet_model_support;

// These tests drive value-level calls: the clock reading and time zone are passed in as arguments,
// so results do not depend on the machine's time. The ledger is a plain list that a caller hands
// back in. ScheduledJobLedger::record takes the earlier list, the session rows before and after,
// the moment and the zone, and returns the next list. ScheduledJobLedger::prune applies the day
// and the cap on its own, and encodeList and decodeList carry the same list to bytes and back.
TEST(ScheduledJobRunDuration, labelsWholeSecondsMinutesAndHours) {
    // Seconds are rounded before they are split into units, so 59.5 becomes 60 and reads "1m", and
    // 3599.5 becomes 3600 and reads "1h". A unit of zero is left out, and from one hour on the
    // seconds are dropped: 3601 reads "1h". Negative and not-a-number inputs fall back to "0s".
    const struct {
        double seconds;
        const char* label;
    } cases[] = {
        {0, "0s"},       {45, "45s"},     {59.4, "59s"},   {59.5, "1m"},     {90, "1m 30s"},
        {300, "5m"},     {3599.4, "59m 59s"}, {3599.5, "1h"}, {3601, "1h"}, {3660, "1h 1m"},
        {3900, "1h 5m"}, {7200, "2h"},    {-3, "0s"},      {std::nan(""), "0s"}, {-INFINITY, "0s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduledJobRun::durationLabel(c.seconds), QString::fromUtf8(c.label)) << c.seconds;
}

TEST(ScheduledJobRunDuration, needsAStartAndIsNeverNegative) {
    ScheduledJobRun run{QStringLiteral("j"), QStringLiteral("Job"), QString(), std::nullopt, utc(2026, 3, 7, 9, 0)};
    EXPECT_FALSE(run.duration());
    // From 8:58:30 to 9:00:00 is 90 seconds.
    run.startedAt = utc(2026, 3, 7, 8, 58, 30);
    EXPECT_EQ(run.duration(), 90.0);
    // A start one minute after the finish, as a clock set back could give, yields 0 and not -60.
    run.startedAt = utc(2026, 3, 7, 9, 1);
    EXPECT_EQ(run.duration(), 0.0);
}

TEST(ScheduledJobLedgerRecord, aJobThatStopsOrVanishesIsRecordedNow) {
    const QDateTime now = utc(2026, 3, 7, 9, 0);
    ClaudeSession stopped = jobRow(QStringLiteral("j1"), QStringLiteral("running"), QStringLiteral("Nightly"));
    // Only this row carries a creation time. The run takes its start from it, while the run of
    // "j2" below is left without one.
    stopped.createdAt = QStringLiteral("2026-03-07T08:58:30Z");
    const ClaudeSession vanished = jobRow(QStringLiteral("j2"), QStringLiteral("running"), QStringLiteral("Backup"));
    const ClaudeSession stillRunning = jobRow(QStringLiteral("j3"), QStringLiteral("running"), QStringLiteral("Sync"));
    // This row also disappears from the second list, so its absence from the result shows that
    // only job rows are recorded.
    const ClaudeSession notAJob = row(QStringLiteral("s1"), QStringLiteral("running"));

    ClaudeSession stoppedNow = stopped;
    stoppedNow.state = QStringLiteral("waiting");  // waiting counts as finished for a job
    // The arguments are the ledger so far, the rows before, the rows now, the finish time and the
    // zone. "j1" changed state and "j2" is gone, while "j3" is running in both lists and adds
    // nothing.
    const QList<ScheduledJobRun> runs = ScheduledJobLedger::record(
        {}, {stopped, vanished, stillRunning, notAJob}, {stoppedNow, stillRunning}, now, QTimeZone::utc());

    ASSERT_EQ(runs.size(), 2);
    const ScheduledJobRun first{QStringLiteral("j1"), QStringLiteral("Nightly"), QStringLiteral("nightly.sh"),
                                utc(2026, 3, 7, 8, 58, 30), now};
    const ScheduledJobRun second{QStringLiteral("j2"), QStringLiteral("Backup"), QStringLiteral("nightly.sh"),
                                 std::nullopt, now};
    // Both runs finish at the same moment, so the test asks for membership and leaves their order
    // open.
    EXPECT_TRUE(runs.contains(first));
    EXPECT_TRUE(runs.contains(second));
    EXPECT_FALSE(runs.at(runs.indexOf(second)).duration());
}

TEST(ScheduledJobLedgerRecord, aJobSessionThatFinishesTwiceKeepsItsFirstRun) {
    const ClaudeSession working = jobRow(QStringLiteral("j1"), QStringLiteral("running"), QStringLiteral("Nightly"));
    const ClaudeSession idle = jobRow(QStringLiteral("j1"), QStringLiteral("recent"), QStringLiteral("Nightly"));
    const QDateTime firstFinish = utc(2026, 3, 7, 9, 0);
    QList<ScheduledJobRun> runs = ScheduledJobLedger::record({}, {working}, {idle}, firstFinish, QTimeZone::utc());
    // Going back to work neither adds a run nor removes the one already recorded.
    runs = ScheduledJobLedger::record(runs, {idle}, {working}, firstFinish.addSecs(60), QTimeZone::utc());
    // The second finish, two minutes after the first, meets an id already in the ledger: the entry
    // stays at 9:00 and is not moved to 9:02.
    runs = ScheduledJobLedger::record(runs, {working}, {idle}, firstFinish.addSecs(120), QTimeZone::utc());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().finishedAt, firstFinish);
}

TEST(ScheduledJobLedgerPrune, keepsOnlyTheLocalDayNewestFirst) {
    // 23:59 in Berlin on 6 March is 22:59 UTC; Berlin's midnight has passed by 23:01 UTC.
    const ScheduledJobRun lateEvening{QStringLiteral("a"), QStringLiteral("A"), QString(), std::nullopt,
                                      utc(2026, 3, 6, 22, 59)};
    const ScheduledJobRun afterMidnight{QStringLiteral("b"), QStringLiteral("B"), QString(), std::nullopt,
                                        utc(2026, 3, 6, 23, 1)};
    const ScheduledJobRun morning{QStringLiteral("c"), QStringLiteral("C"), QString(), std::nullopt,
                                  utc(2026, 3, 7, 7, 0)};
    // This is 9:00 in Berlin, one hour ahead of UTC, so the local day began at 23:00 UTC on 6
    // March. The run at 22:59 falls before that and the one at 23:01 after it.
    const QDateTime now = utc(2026, 3, 7, 8, 0);
    // The input is oldest first, so the expected order also shows that prune sorts.
    EXPECT_EQ(ScheduledJobLedger::prune({lateEvening, afterMidnight, morning}, now, berlin()),
              (QList<ScheduledJobRun>{morning, afterMidnight}));
    // In UTC both evening runs fall on 6 March.
    EXPECT_EQ(ScheduledJobLedger::prune({lateEvening, afterMidnight, morning}, now, QTimeZone::utc()),
              QList<ScheduledJobRun>{morning});
    // The first record after midnight drops yesterday's run.
    EXPECT_EQ(ScheduledJobLedger::record({lateEvening}, {}, {}, now, berlin()), QList<ScheduledJobRun>{});
}

TEST(ScheduledJobLedgerPrune, theOldestOfTwoHundredAndOneIsDropped) {
    QList<ScheduledJobRun> runs;
    const QDateTime start = utc(2026, 3, 7, 1, 0);
    // The finishes lie one second apart, from 1:00:00 to 1:03:20, all on the same UTC day as the
    // noon passed to prune. Only the cap can therefore remove a run. The ids count upward with
    // time, which makes "0" the oldest.
    for (int index = 0; index < 201; ++index)
        runs.append({QString::number(index), QStringLiteral("Job"), QString(), std::nullopt, start.addSecs(index)});
    const QList<ScheduledJobRun> kept = ScheduledJobLedger::prune(runs, utc(2026, 3, 7, 12, 0), QTimeZone::utc());
    ASSERT_EQ(kept.size(), ScheduledJobLedger::cap);
    // Newest first, the ids run from "200" down to "1", which is 200 runs.
    EXPECT_EQ(kept.first().id, QStringLiteral("200"));
    EXPECT_EQ(kept.last().id, QStringLiteral("1"));
}

TEST(ScheduledJobRunStoredForm, leavesOutAMissingStartAndReadsBothBack) {
    const QList<ScheduledJobRun> runs = {
        {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a.sh"), utc(2026, 3, 7, 8, 0), utc(2026, 3, 7, 9, 0)},
        {QStringLiteral("b"), QStringLiteral("B"), QString(), std::nullopt, utc(2026, 3, 7, 9, 30)},
    };
    const QByteArray data = ScheduledJobRun::encodeList(runs);
    const QJsonArray array = QJsonDocument::fromJson(data).array();
    // The key itself must be absent for a run without a start; a null value under it would fail
    // the second check.
    EXPECT_TRUE(array.at(0).toObject().contains("startedAt"));
    EXPECT_FALSE(array.at(1).toObject().contains("startedAt"));
    // Equality covers the order of the runs, the empty script of "b" and its missing start.
    EXPECT_EQ(ScheduledJobRun::decodeList(data), runs);
}

TEST(ScheduledJobRunStoredForm, refusesAListWithAnIncompleteRun) {
    // A null start reads as no start, and an empty script is a valid value. Leaving the script key
    // out is not, as the list below shows.
    EXPECT_TRUE(ScheduledJobRun::decodeList(R"([{"id": "a", "label": "A", "script": "", "finishedAt": 5,
                                                 "startedAt": null}])"));
    // The first four entries each lack one required key: id, label, script, then finishedAt. The
    // fifth has a start of the wrong type, and the last is an object where an array is expected.
    for (const char* data : {R"([{"label": "A", "script": "", "finishedAt": 5}])",
                             R"([{"id": "a", "script": "", "finishedAt": 5}])",
                             R"([{"id": "a", "label": "A", "finishedAt": 5}])",
                             R"([{"id": "a", "label": "A", "script": ""}])",
                             R"([{"id": "a", "label": "A", "script": "", "finishedAt": 5, "startedAt": "x"}])",
                             R"({"id": "a"})"})
        EXPECT_FALSE(ScheduledJobRun::decodeList(data)) << data;
}

}  // namespace
