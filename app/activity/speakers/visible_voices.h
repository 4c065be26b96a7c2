#pragma once
// The voices the directory list shows: those matching the search text, in the order picked from
// the sort menu. Each order is a chain of keys ending with the name, compared in the user's locale
// ignoring case.

#include <QList>
#include <QString>
#include <optional>

#include "activity/activity_tabs.h"
#include "models/voices/voice_directory_person.h"

// Below this many scored segments a voice's average match is called thin.
inline constexpr qint64 confidenceMinimumBasis = 10;

// The share of scored segments rated "confident", at most 1; nothing without a scored segment.
std::optional<double> confidenceShare(const VoiceDirectoryPerson& person);

struct ConfidenceRank {
    // 0 for a solid basis, 1 for a thin one, 2 for a voice never scored.
    int tier = 2;
    std::optional<double> share;
};
ConfidenceRank confidenceRank(const VoiceDirectoryPerson& person);

// Search: trimmed and lower-cased, matched against each lower-cased name, else a source name.
QList<VoiceDirectoryPerson> visibleVoices(const QList<VoiceDirectoryPerson>& directory, const QString& search,
                                          VoiceDirectorySort sort);
