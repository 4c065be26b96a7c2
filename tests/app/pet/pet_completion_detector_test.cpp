// Finished entries from two polls: which rows finish, how a job's runs are counted per day, how a
// session busy again leaves and comes back unseen, look-alike merging, age and size limits.
#include <gtest/gtest.h>

#include "models/pet/pet_completion_detector.h"
#include "pet_model_support.h"

namespace {

using namespace pet_model_support;

// One fixed noon in UTC stands in for the current time, so ages and days come out the same on
// every run.
const QDateTime detectorNow = utc(2026, 3, 7, 12, 0);

// The zone is fixed to UTC, so the day a run is counted under does not depend on the machine's own
// zone.
QList<PetCompletion> detectorDiff(const QList<ClaudeSession>& previous, const QList<ClaudeSession>& current,
                                  const QSet<QString>& suppressed = {}, const QDateTime& now = detectorNow) {
    return PetCompletionDetector::diff(previous, current, suppressed, now, QTimeZone::utc());
}

// One poll after another: the stored list after the second.
QList<PetCompletion> detectorPoll(const QList<PetCompletion>& existing, const QList<ClaudeSession>& previous,
                                  const QList<ClaudeSession>& current, const QDateTime& now = detectorNow) {
    // The previous poll goes to both steps: the diff finds what finished in it, and apply needs it
    // again to tell whether a stored entry's session had really been working.
    return PetCompletionDetector::apply(existing, detectorDiff(previous, current, {}, now), previous, current, now);
}

// Builds the id as provider, colon, session id, the same form the diff gives, such as "claude:a".
// Workspace, summary, job label and seen mark keep their defaults unless a test sets them.
PetCompletion detectorEntry(const QString& provider, const QString& sessionId, const QDateTime& finishedAt) {
    PetCompletion entry;
    entry.id = provider + QLatin1Char(':') + sessionId;
    entry.sessionId = sessionId;
    entry.provider = provider;
    entry.name = sessionId;
    entry.finishedAt = finishedAt;
    return entry;
}

// Keeps the list's order, so comparing the result checks the order of entries as well as which
// ones remain.
QStringList detectorIds(const QList<PetCompletion>& entries) {
    QStringList ids;
    for (const PetCompletion& entry : entries) ids << entry.id;
    return ids;
}

// A running row finishes once the next poll shows it neither running nor waiting. Waiting is not
// an end, while an error, an idle state or a missing row is.
TEST(PetCompletionDiff, whichWorkingRowsFinish) {
    const ClaudeSession working = row(QStringLiteral("a"), QStringLiteral("running"));
    const struct {
        const char* currentState;  // nullptr: gone from the poll
        bool finished;
    } cases[] = {
        {"running", false}, {"waiting", false}, {"error", true}, {"recent", true}, {"stale", true}, {nullptr, true},
    };
    for (const auto& c : cases) {
        QList<ClaudeSession> current;
        if (c.currentState) current.append(row(QStringLiteral("a"), QString::fromUtf8(c.currentState)));
        EXPECT_EQ(detectorDiff({working}, current).size(), c.finished ? 1 : 0)
            << (c.currentState ? c.currentState : "gone");
    }
    // A row that was not working finishes nothing.
    EXPECT_TRUE(detectorDiff({row(QStringLiteral("a"), QStringLiteral("waiting"))}, {}).isEmpty());
}

// The current poll is empty here, so name, workspace and summary can only come from the row of the
// previous one. The summary is trimmed of its outer spaces and line break, and a row without one
// gets "Finished".
TEST(PetCompletionDiff, aVanishedSessionCarriesItsOutcomeLine) {
    ClaudeSession summarised = row(QStringLiteral("a"), QStringLiteral("running"));
    summarised.discussionSummary = QStringLiteral("  Fixed the build \n");
    const ClaudeSession silent = row(QStringLiteral("b"), QStringLiteral("running"), QStringLiteral("codex"));

    const QList<PetCompletion> fresh = detectorDiff({summarised, silent}, {});
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(fresh[0].id, QStringLiteral("claude:a"));
    EXPECT_EQ(fresh[0].sessionId, QStringLiteral("a"));
    EXPECT_EQ(fresh[0].name, QStringLiteral("Session a"));
    EXPECT_EQ(fresh[0].workspace, QStringLiteral("kiv"));
    EXPECT_EQ(fresh[0].summary, QStringLiteral("Fixed the build"));
    EXPECT_EQ(fresh[0].finishedAt, detectorNow);
    EXPECT_FALSE(fresh[0].seen);
    EXPECT_FALSE(fresh[0].isScheduledJob());
    EXPECT_EQ(fresh[1].id, QStringLiteral("codex:b"));
    EXPECT_EQ(fresh[1].summary, QStringLiteral("Finished"));
}

// Suppression goes by the entry's full id with its provider, "claude:a", not by the bare session
// id "a".
TEST(PetCompletionDiff, aSuppressedRowGivesNothing) {
    EXPECT_TRUE(detectorDiff({row(QStringLiteral("a"), QStringLiteral("running"))}, {}, {"claude:a"}).isEmpty());
}

// The first row says waiting, which does not finish the session. Were the later "recent" row to
// replace it, the diff would report an entry.
TEST(PetCompletionDiff, aRepeatedIdInTheCurrentPollKeepsItsFirstRow) {
    const QList<ClaudeSession> current = {row(QStringLiteral("a"), QStringLiteral("waiting")),
                                          row(QStringLiteral("a"), QStringLiteral("recent"))};
    EXPECT_TRUE(detectorDiff({row(QStringLiteral("a"), QStringLiteral("running"))}, current).isEmpty());
}

TEST(PetCompletionApply, anErrorFinishesAndLeavesAgainWhileItStillNeedsThePerson) {
    const ClaudeSession working = row(QStringLiteral("a"), QStringLiteral("running"));
    const ClaudeSession failed = row(QStringLiteral("a"), QStringLiteral("error"));
    // The entry made by this very poll survives although its row is in error. Only the next poll,
    // where the row was already in error before and gives nothing new, takes the stored entry out.
    const QList<PetCompletion> afterFinish = detectorPoll({}, {working}, {failed});
    EXPECT_EQ(detectorIds(afterFinish), QStringList{"claude:a"});
    EXPECT_TRUE(detectorPoll(afterFinish, {failed}, {failed}).isEmpty());
}

// A job's entry is keyed by its label, "job:Nightly", not by the session id "j1", so repeated runs
// fold into one entry. The runs at 9:00 and 11:00 make a count of 2, and unlike a session's entry
// it is stored as already seen.
TEST(PetCompletionApply, aJobsRunsAreCountedPerDayAndSeen) {
    const ClaudeSession working = jobRow(QStringLiteral("j1"), QStringLiteral("running"), QStringLiteral("Nightly"));
    const ClaudeSession idle = jobRow(QStringLiteral("j1"), QStringLiteral("recent"), QStringLiteral("Nightly"));
    QList<PetCompletion> list = detectorPoll({}, {working}, {idle}, utc(2026, 3, 7, 9, 0));
    list = detectorPoll(list, {working}, {idle}, utc(2026, 3, 7, 11, 0));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, QStringLiteral("claude:job:Nightly"));
    EXPECT_EQ(list[0].sessionId, QStringLiteral("job:Nightly"));
    EXPECT_EQ(list[0].workspace, QStringLiteral("Scheduled job"));
    EXPECT_EQ(list[0].summary, QStringLiteral("nightly.sh"));
    EXPECT_EQ(list[0].runsToday, 2);
    EXPECT_EQ(list[0].runsDay, QStringLiteral("2026-03-07"));
    EXPECT_TRUE(list[0].seen);

    // The first run of the next day starts the count again.
    list = detectorPoll(list, {working}, {idle}, utc(2026, 3, 8, 0, 30));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].runsToday, 1);
    EXPECT_EQ(list[0].runsDay, QStringLiteral("2026-03-08"));
}

TEST(PetCompletionApply, aSessionBusyAgainLeavesAndComesBackUnseen) {
    const ClaudeSession working = row(QStringLiteral("a"), QStringLiteral("running"));
    const ClaudeSession idle = row(QStringLiteral("a"), QStringLiteral("recent"));
    QList<PetCompletion> list = detectorPoll({}, {working}, {idle});
    list[0].seen = true;
    // The poll returns a new list and leaves the stored one as it was, so the seen entry is still
    // there for the second case below.
    EXPECT_TRUE(detectorPoll(list, {idle}, {working}).isEmpty());
    // An entry still stored when its session finishes again turns unseen: the session was working.
    const QList<PetCompletion> again = detectorPoll(list, {working}, {idle}, detectorNow.addSecs(60));
    ASSERT_EQ(again.size(), 1);
    EXPECT_FALSE(again[0].seen);
    EXPECT_EQ(again[0].finishedAt, detectorNow.addSecs(60));
}

// The counterpart of the test above: both polls are empty, so nothing shows the session at work,
// and folding in an unseen copy must not clear the mark the stored entry has.
TEST(PetCompletionApply, aRefoldedEntryKeepsItsSeenMarkWhenTheRowWasNotWorking) {
    PetCompletion seen = detectorEntry(QStringLiteral("claude"), QStringLiteral("a"), detectorNow);
    seen.seen = true;
    PetCompletion fresh = seen;
    fresh.seen = false;
    const QList<PetCompletion> list = PetCompletionDetector::apply({seen}, {fresh}, {}, {}, detectorNow);
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].seen);
}

// "abc" is a prefix of "ABCdef" once case is ignored, so the two count as one session and the
// longer id is kept. The other fields do not simply follow that id: name, workspace and finish
// time here come from the entry with the short one.
TEST(PetCompletionCanonicalized, prefixIdsOfOneProviderMergeIntoTheLongest) {
    PetCompletion shortId = detectorEntry(QStringLiteral("claude"), QStringLiteral("abc"), detectorNow);
    shortId.name = QStringLiteral("A much longer name");
    shortId.workspace = QStringLiteral("kiv");
    shortId.summary = QStringLiteral("short summary");
    shortId.seen = true;
    PetCompletion longId = detectorEntry(QStringLiteral("claude"), QStringLiteral("ABCdef"), detectorNow.addSecs(-60));
    longId.summary = QStringLiteral("long summary");
    const PetCompletion otherProvider = detectorEntry(QStringLiteral("codex"), QStringLiteral("abc"), detectorNow);

    const QList<PetCompletion> merged = PetCompletionDetector::canonicalized({shortId, otherProvider, longId});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].id, QStringLiteral("claude:ABCdef"));
    EXPECT_EQ(merged[0].sessionId, QStringLiteral("ABCdef"));
    EXPECT_EQ(merged[0].name, QStringLiteral("A much longer name"));
    EXPECT_EQ(merged[0].workspace, QStringLiteral("kiv"));
    // The later of the two times wins, noon rather than a minute before it.
    EXPECT_EQ(merged[0].finishedAt, detectorNow);
    // One unseen entry is enough to leave the merged one unseen, though the other had been seen.
    EXPECT_FALSE(merged[0].seen);
    // Neither summary is carried over; the merged entry's is empty even though both had a line.
    EXPECT_EQ(merged[0].summary, QString());
    // The same session id under another provider is a different session and stays apart.
    EXPECT_EQ(merged[1].id, QStringLiteral("codex:abc"));
}

// An empty id is a prefix of every string, so it has to be kept out of the matching or it would
// swallow "a1". The job is given first yet comes out last, after both session entries.
TEST(PetCompletionCanonicalized, jobsFollowSessionsAndAnEmptyIdMergesNothing) {
    PetCompletion job = detectorEntry(QStringLiteral("claude"), QStringLiteral("job:N"), detectorNow);
    job.jobLabel = QStringLiteral("N");
    const PetCompletion empty = detectorEntry(QStringLiteral("claude"), QString(), detectorNow);
    const PetCompletion session = detectorEntry(QStringLiteral("claude"), QStringLiteral("a1"), detectorNow);
    EXPECT_EQ(detectorIds(PetCompletionDetector::canonicalized({job, empty, session})),
              (QStringList{"claude:a1", "claude:", "claude:job:N"}));
}

TEST(PetCompletionApply, keepsEightNewestFirstOnlyWhenOverTheCap) {
    // The longest session id is the oldest entry, so the canonical order (longest id first) is the
    // reverse of newest first.
    QList<PetCompletion> entries;
    // Entry p0 gets nine letters and finished an hour ago, p8 gets one letter and finished 52
    // minutes ago. Each has its own provider, since ids made of the same letter would otherwise
    // merge as prefixes, and all are well inside the age limit.
    for (int index = 0; index < 9; ++index)
        entries.append(detectorEntry(QStringLiteral("p") + QString::number(index), QString(9 - index, QLatin1Char('x')),
                                     detectorNow.addSecs(-3600 + index * 60)));
    const QList<PetCompletion> nine = PetCompletionDetector::apply(entries, {}, {}, {}, detectorNow);
    // Nine entries exceed the cap of eight, so they are sorted newest first and the oldest, p0,
    // falls off the end.
    ASSERT_EQ(nine.size(), PetCompletionDetector::ringCap);
    EXPECT_EQ(nine.first().provider, QStringLiteral("p8"));
    EXPECT_EQ(nine.last().provider, QStringLiteral("p1"));

    // Without p0 the list is exactly at the cap: nothing is cut and the newest-first sort is not
    // applied, so the longest id, p1, leads.
    entries.removeFirst();
    const QList<PetCompletion> eight = PetCompletionDetector::apply(entries, {}, {}, {}, detectorNow);
    ASSERT_EQ(eight.size(), 8);
    EXPECT_EQ(eight.first().provider, QStringLiteral("p1"));
    EXPECT_EQ(eight.last().provider, QStringLiteral("p8"));
}

// The limit is inclusive: four hours are 14400 seconds, so an entry from 8:00:00 stays at noon and
// one from 7:59:59 is dropped.
TEST(PetCompletionApply, anEntryExactlyFourHoursOldStays) {
    const PetCompletion atLimit = detectorEntry(QStringLiteral("claude"), QStringLiteral("a"), detectorNow.addSecs(-14400));
    const PetCompletion beyond = detectorEntry(QStringLiteral("claude"), QStringLiteral("b"), detectorNow.addSecs(-14401));
    EXPECT_EQ(detectorIds(PetCompletionDetector::apply({atLimit, beyond}, {}, {}, {}, detectorNow)),
              QStringList{"claude:a"});
}

}  // namespace
