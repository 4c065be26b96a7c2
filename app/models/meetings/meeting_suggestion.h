#pragma once
// A merge suggestion of the server's engine (two recordings that look like one meeting, or a piece
// of a longer recording) with its sides, and the fixed texts the suggestions pane shows for them.
// Values only: they parse and derive texts. A row without an id, or a side without a kind and
// id, is left out; every other missing or mistyped field takes its default.

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "models/time/clock_style.h"
#include "models/json/json_value.h"

struct MeetingSuggestionSide {
    QString kind;      // never empty: "g2" for a glasses recording, anything else a Fireflies meeting
    QString sourceId;  // never empty
    bool resolved = false;
    QString title;
    QString date;
    QString time;  // 24-hour "HH:mm" as the helper writes it
    QString duration;
    QString source;
    QString recordId;

    static std::optional<MeetingSuggestionSide> decode(const JSONValue& value);

    // "<kind>:<sourceId>".
    QString id() const;
    QString kindLabel() const;
    QString sourceLabel() const;
    // The source id whole up to 12 characters, else its last 8.
    QString shortId() const;
    // The library title of a resolved side, else the kind label and the short id.
    QString displayTitle() const;
    std::optional<QString> unresolvedNote() const;
    // Date, time in the clock style, duration and source label, the empty ones left out, joined by " · ".
    QString line(ClockStyle clock, const QLocale& locale = QLocale()) const;
    // The line with the time as it came; only whether it is empty matters to the pane.
    QString line() const { return line(ClockStyle::twentyFourHour); }

    bool operator==(const MeetingSuggestionSide&) const = default;
};

struct MeetingSuggestion {
    QString id;  // never empty: "s_" and 16 hexadecimal digits from the helper
    QString kind = QStringLiteral("merge");  // "merge", "would_merge" or "split"
    QString suggestionState = QStringLiteral("open");
    qint64 k1 = 0;  // phrases the sides share
    qint64 k2 = 0;
    qint64 spans = 0;  // spans found in one long recording
    QString at;
    QList<MeetingSuggestionSide> sides;

    static std::optional<MeetingSuggestion> decode(const JSONValue& value);

    bool isOpen() const { return suggestionState == QLatin1String("open"); }
    bool isWouldMerge() const { return kind == QLatin1String("would_merge"); }
    bool isSplit() const { return kind == QLatin1String("split"); }
    QString headline() const;
    QString evidenceLine() const;

    bool operator==(const MeetingSuggestion&) const = default;
};
