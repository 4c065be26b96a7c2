#pragma once
// Today's ledger of finished scheduled-job runs: the runs that finished between two polls of the
// pet's sessions are added once per job session, and only the current day is kept.

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include "models/sessions/claude_session.h"
#include "models/pet/scheduled_job_run.h"

namespace ScheduledJobLedger {

// Most runs kept.
inline constexpr qsizetype cap = 200;

// The ledger with a run for every job row of `previous` that was working and no longer works in
// `current` (or is gone from it), unless its session already has a run; then pruned.
QList<ScheduledJobRun> record(const QList<ScheduledJobRun>& existing, const QList<ClaudeSession>& previous,
                              const QList<ClaudeSession>& current, const QDateTime& now,
                              const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());

// The runs that finished on now's day in the zone and calendar, newest first, at most `cap`.
QList<ScheduledJobRun> prune(const QList<ScheduledJobRun>& runs, const QDateTime& now,
                             const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());

}  // namespace ScheduledJobLedger
