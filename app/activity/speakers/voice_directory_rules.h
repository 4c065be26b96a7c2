#pragma once
// What the voice directory list shows: which of its states, the empty state's texts, the notices
// above the table, each row's cells and its spoken label. Cross-meeting figures show unless the
// server is known to lack the history route; an unknown route counts as available.

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "models/voices/voice_directory_person.h"

namespace voice_directory {

// The table's fixed column widths, shared by the header and every row so they line up unmeasured.
inline constexpr int samplesColumn = 64;
inline constexpr int confidenceColumn = 86;
inline constexpr int countColumn = 70;
inline constexpr int lastSeenColumn = 88;
inline constexpr int chevronColumn = 12;
inline constexpr int columnSpacing = 12;
inline constexpr int avatarSize = 38;

inline bool historyAvailable(std::optional<bool> routeAvailable) { return routeAvailable != false; }

// A progress placeholder only while an empty directory loads; a reload keeps the rows.
enum class ListState { loading, empty, list };
ListState listState(bool loading, bool directoryEmpty);
inline const QString loadingCaption = QStringLiteral("Building the voice directory…");

// The empty state: the failure with its Retry, or the enrolment hint with its button.
struct EmptyState {
    bool failed = false;
    QString title;
    QString text;
    QString buttonTitle;
    friend bool operator==(const EmptyState&, const EmptyState&) = default;
};
EmptyState emptyState(bool loadFailed, const std::optional<QString>& error);

struct Notice {
    QString text;
    bool stale = false;
    friend bool operator==(const Notice&, const Notice&) = default;
};
// The error or route notice first, then the unidentified speech kept per meeting.
QList<Notice> notices(const std::optional<QString>& error, std::optional<bool> routeAvailable,
                      qint64 unresolvedMeetings, qint64 unresolvedSegments, const QLocale& locale = QLocale());

// "No voices match “…”." with the search text exactly as typed.
QString noMatchText(const QString& search);

struct Cell {
    QString value;
    std::optional<QString> sub;
    friend bool operator==(const Cell&, const Cell&) = default;
};
// SAMPLES, CONFIDENCE, MEETINGS, SEGMENTS and LAST SEEN, left to right.
QList<Cell> rowCells(const VoiceDirectoryPerson& person, bool history, const QLocale& locale = QLocale());
QString confidenceDetail(const VoiceDirectoryPerson& person);
// The two largest sources, or "No recorded source".
QString sourceLine(const VoiceDirectoryPerson& person);
// Plain digits and plural words throughout, unlike the visible cells.
QString accessibilityLabel(const VoiceDirectoryPerson& person, bool history);

struct HeaderColumn {
    QString label;
    int width = 0;
    QString help;
};
// Every column after VOICE, the empty chevron column last.
QList<HeaderColumn> headerColumns();

}  // namespace voice_directory
