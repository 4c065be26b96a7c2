// Recording finished job runs between two polls, keyed by the job session so each is counted once.
#include "models/pet/scheduled_job_ledger.h"

#include <QSet>
#include <algorithm>

#include "models/pet/pet_completion.h"

namespace ScheduledJobLedger {

// A run counts as finished when its job was working in previous and is not working in current,
// whether its row changed state or vanished. The caller must pass two successive polls; a job that
// starts and ends between them leaves no trace.
QList<ScheduledJobRun> record(const QList<ScheduledJobRun>& existing, const QList<ClaudeSession>& previous,
                              const QList<ClaudeSession>& current, const QDateTime& now, const QTimeZone& zone,
                              QCalendar calendar) {
    QSet<QString> stillWorking;
    for (const ClaudeSession& row : current)
        if (row.isPetWorking()) stillWorking.insert(row.id);
    QList<ScheduledJobRun> runs = existing;
    QSet<QString> recorded;
    for (const ScheduledJobRun& run : runs) recorded.insert(run.id);
    for (const ClaudeSession& row : previous) {
        if (!row.isScheduledJob() || !row.isPetWorking() || stillWorking.contains(row.id)) continue;
        // Polls are compared by the row's id, but runs are stored under sessionId, so this check
        // must use sessionId. It also stops a second entry when the same pair of polls is passed
        // again.
        if (recorded.contains(row.sessionId)) continue;
        // The finish is the time of this poll, not the job's exact end.
        runs.append(ScheduledJobRun{row.sessionId, row.title(), row.jobScript, row.createdDate(), now});
        recorded.insert(row.sessionId);
    }
    // Pruning happens even when nothing new was recorded, so entries of an earlier day leave on
    // the next call.
    return prune(runs, now, zone, calendar);
}

QList<ScheduledJobRun> prune(const QList<ScheduledJobRun>& runs, const QDateTime& now, const QTimeZone& zone,
                             QCalendar calendar) {
    // Both sides use the same zone and calendar; a different zone could put a run near midnight on
    // another day.
    const QString today = PetCompletion::dayKey(now, zone, calendar);
    QList<ScheduledJobRun> kept;
    for (const ScheduledJobRun& run : runs)
        if (PetCompletion::dayKey(run.finishedAt, zone, calendar) == today) kept.append(run);
    std::stable_sort(kept.begin(), kept.end(), [](const ScheduledJobRun& left, const ScheduledJobRun& right) {
        return left.finishedAt > right.finishedAt;
    });
    // Cut only after the newest-first sort, so the oldest runs are the ones dropped.
    if (kept.size() > cap) kept.resize(cap);
    return kept;
}

}  // namespace ScheduledJobLedger
