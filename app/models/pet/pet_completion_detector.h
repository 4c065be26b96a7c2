#pragma once
// Finished work from two consecutive polls of the pet's sessions: sessions that stopped working
// become finished entries, a scheduled job's runs are counted per day, a session busy again leaves
// the list, look-alike entries of one session merge, and only a few recent entries are kept.

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_completion.h"

namespace PetCompletionDetector {

// Most entries kept.
inline constexpr qsizetype ringCap = 8;
// Oldest entry kept, in seconds.
inline constexpr qint64 maxAge = 14400;

// An entry for every row of `previous` that was working and in `current` is gone or in any state
// but working or "waiting"; none for suppressed ids. In the order of `previous`.
QList<PetCompletion> diff(const QList<ClaudeSession>& previous, const QList<ClaudeSession>& current,
                          const QSet<QString>& suppressedIDs, const QDateTime& now,
                          const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());

// The stored list after a poll: entries of sessions busy again removed, fresh entries added or
// folded into their earlier entry, look-alikes merged, old entries dropped, at most `ringCap`.
QList<PetCompletion> apply(const QList<PetCompletion>& existing, const QList<PetCompletion>& fresh,
                           const QList<ClaudeSession>& previous, const QList<ClaudeSession>& current,
                           const QDateTime& now);

// Session entries of one provider whose session ids are prefixes of one another (ignoring case)
// merged into the one with the longest id; job entries follow, unchanged.
QList<PetCompletion> canonicalized(const QList<PetCompletion>& completions);

}  // namespace PetCompletionDetector
