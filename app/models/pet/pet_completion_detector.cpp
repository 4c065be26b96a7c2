// The finished entries' rules. Agents report one session under ids of different lengths (a short
// form and the full one), so entries are merged by prefix before they are counted.
#include "models/pet/pet_completion_detector.h"

#include <QHash>
#include <algorithm>

#include "models/pet/pet_session_lines.h"

namespace {

PetCompletion detectedJobRun(const ClaudeSession& row, const QDateTime& now, const QTimeZone& zone,
                             QCalendar calendar) {
    const QString title = row.title();
    PetCompletion entry;
    // Built from provider and title instead of the row's id, so that later runs of the job get the
    // same id and apply can fold them into one entry.
    entry.id = row.provider + QStringLiteral(":job:") + title;
    entry.sessionId = QStringLiteral("job:") + title;
    entry.name = title;
    entry.provider = row.provider;
    entry.workspace = QStringLiteral("Scheduled job");
    entry.finishedAt = now;
    // A job run never starts as unseen, and apply keeps it seen when it folds runs together.
    entry.seen = true;
    entry.summary = row.jobScript;
    entry.jobLabel = title;
    entry.jobScript = row.jobScript;
    entry.runsToday = 1;
    entry.runsDay = PetCompletion::dayKey(now, zone, calendar);
    return entry;
}

PetCompletion detectedSessionFinish(const ClaudeSession& row, const QDateTime& now) {
    PetCompletion entry;
    // The row's own id is kept so that apply can remove the entry once a row with that id is busy
    // again.
    entry.id = row.id;
    entry.sessionId = row.sessionId;
    entry.name = row.name;
    entry.provider = row.provider;
    entry.workspace = row.workspace;
    entry.finishedAt = now;
    entry.seen = false;
    entry.summary = pet_session_lines::outcomeLine(row);
    return entry;
}

// One entry's session id begins with the other's, as the session rows match.
bool sameSessionByPrefix(const PetCompletion& kept, const PetCompletion& candidate) {
    return ClaudeSession::idsMayNameOneSession(kept.provider, kept.sessionId, candidate.provider, candidate.sessionId);
}

// The ids come from `kept`, which canonicalized makes the entry with the longer session id. The
// longer name wins, and the result is seen only if both entries were.
PetCompletion mergedLookAlike(const PetCompletion& kept, const PetCompletion& other) {
    PetCompletion merged;
    merged.id = kept.id;
    merged.sessionId = kept.sessionId;
    merged.provider = kept.provider;
    merged.name = other.name.size() > kept.name.size() ? other.name : kept.name;
    merged.workspace = kept.workspace.isEmpty() ? other.workspace : kept.workspace;
    merged.finishedAt = std::max(kept.finishedAt, other.finishedAt);
    merged.seen = kept.seen && other.seen;
    return merged;
}

}  // namespace

namespace PetCompletionDetector {

QList<PetCompletion> diff(const QList<ClaudeSession>& previous, const QList<ClaudeSession>& current,
                          const QSet<QString>& suppressedIDs, const QDateTime& now, const QTimeZone& zone,
                          QCalendar calendar) {
    // A repeated id keeps its first row.
    QHash<QString, const ClaudeSession*> currentByID;
    // The hash holds pointers into `current`, which must stay unchanged while they are used.
    for (const ClaudeSession& row : current)
        if (!currentByID.contains(row.id)) currentByID.insert(row.id, &row);

    QList<PetCompletion> completions;
    for (const ClaudeSession& row : previous) {
        if (!row.isPetWorking() || suppressedIDs.contains(row.id)) continue;
        // An id that is no longer listed gives a null pointer, skips the inner test and so counts
        // as finished.
        if (const ClaudeSession* later = currentByID.value(row.id))
            if (later->isPetWorking() || later->state == QLatin1String("waiting")) continue;
        // The entry is made from the earlier row, as the later one may be gone; its texts are
        // those of the last working poll and its finish time is `now`.
        completions.append(row.isScheduledJob() ? detectedJobRun(row, now, zone, calendar)
                                                : detectedSessionFinish(row, now));
    }
    return completions;
}

QList<PetCompletion> apply(const QList<PetCompletion>& existing, const QList<PetCompletion>& fresh,
                           const QList<ClaudeSession>& previous, const QList<ClaudeSession>& current,
                           const QDateTime& now) {
    QSet<QString> activeIDs;
    for (const ClaudeSession& row : current)
        if (row.isPetWorking() || ClaudeSession::needsAPerson(row)) activeIDs.insert(row.id);
    QSet<QString> earlierWorkingIDs;
    for (const ClaudeSession& row : previous)
        if (row.isPetWorking()) earlierWorkingIDs.insert(row.id);

    QList<PetCompletion> list;
    for (const PetCompletion& entry : existing)
        if (!activeIDs.contains(entry.id)) list.append(entry);

    for (const PetCompletion& entry : fresh) {
        // Entries appended in this loop are searched too, so two runs of one job within `fresh`
        // fold into a count of 2.
        const auto earlier = std::find_if(list.begin(), list.end(),
                                          [&entry](const PetCompletion& kept) { return kept.id == entry.id; });
        if (earlier == list.end()) {
            list.append(entry);
            continue;
        }
        PetCompletion folded = entry;
        if (entry.isScheduledJob()) {
            // Runs add up only within one day: 2 earlier runs and a fresh one make 3, but on a new
            // day the count restarts at the fresh entry's 1.
            if (earlier->runsDay == entry.runsDay) folded.runsToday += earlier->runsToday;
            folded.seen = true;
        } else {
            // A session that was working in the previous poll has finished anew and becomes unseen
            // again; otherwise the user's earlier look at it still counts.
            folded.seen = earlierWorkingIDs.contains(entry.id) ? false : earlier->seen;
        }
        *earlier = std::move(folded);
    }

    // Merging comes before the age and size limits, so look-alikes do not take up several places
    // and a merged entry is judged by its latest finish.
    list = canonicalized(list);
    // maxAge is in seconds and msecsTo in milliseconds; an entry exactly 14400 seconds old is
    // still kept.
    list.removeIf([&now](const PetCompletion& entry) { return entry.finishedAt.msecsTo(now) > maxAge * 1000; });
    if (list.size() > ringCap) {
        // Newest first, so that the resize cuts off the oldest. A list within the cap is not
        // sorted and keeps the order canonicalized gave it.
        std::stable_sort(list.begin(), list.end(), [](const PetCompletion& left, const PetCompletion& right) {
            return left.finishedAt > right.finishedAt;
        });
        list.resize(ringCap);
    }
    return list;
}

QList<PetCompletion> canonicalized(const QList<PetCompletion>& completions) {
    QList<PetCompletion> sessions;
    QList<PetCompletion> jobs;
    for (const PetCompletion& entry : completions) (entry.isScheduledJob() ? jobs : sessions).append(entry);
    // Longest ids first, so a short form always meets the full id already in the result; the
    // stable sort keeps the input order among equal lengths.
    std::stable_sort(sessions.begin(), sessions.end(), [](const PetCompletion& left, const PetCompletion& right) {
        return left.sessionId.size() > right.sessionId.size();
    });

    QList<PetCompletion> result;
    for (const PetCompletion& entry : sessions) {
        // An id that fits several kept entries is merged into the first of them only.
        const auto kept = std::find_if(result.begin(), result.end(), [&entry](const PetCompletion& candidate) {
            return sameSessionByPrefix(candidate, entry);
        });
        if (kept == result.end())
            result.append(entry);
        else
            *kept = mergedLookAlike(*kept, entry);
    }
    // Jobs skip the prefix match because one title may begin another: "job:Backup" would match
    // "job:Backup photos".
    result.append(jobs);
    return result;
}

}  // namespace PetCompletionDetector
