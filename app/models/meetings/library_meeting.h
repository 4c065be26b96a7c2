#pragma once
// One stored meeting as the meeting library lists it (one row of the month's list and the meeting
// of every search hit), and one search hit. Both decode leniently: only a row without a file name
// or month is dropped.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "models/time/clock_style.h"
#include "models/json/json_value.h"

struct LibraryMeeting {
    QString recordId;  // never empty after decoding
    QString sessionId;
    QString title;
    QString date;  // year-month-day as the server writes it
    QString time;  // 24-hour clock text
    QString domain;
    QString domainAbbr;
    QString duration;
    qint64 durationMinutes = 0;
    QString month;     // never empty
    QString filename;  // never empty
    QString source;
    QString librarySource;
    qint64 topicCount = 0;
    qint64 decisionCount = 0;
    qint64 actionCount = 0;
    qint64 attendeeCount = 0;
    std::optional<QString> derivedKind;
    std::optional<QString> actionId;
    QStringList g2SessionIds;
    std::optional<QString> sourceSessionId;
    std::optional<qint64> pieceIndex;
    std::optional<QString> originDomain;
    bool isMutable = true;  // the server's "mutable" flag: whether the record may be changed

    // A row for an object with a non-empty string "filename" and "month"; an empty "recordId" is
    // composed as "<domain>:<month>:<filename>".
    static std::optional<LibraryMeeting> decode(const JSONValue& value);
    // The rows among the array's elements, in order; anything but an array gives none.
    static QList<LibraryMeeting> decodeList(const JSONValue& value);

    const QString& id() const { return recordId; }
    bool isDerived() const { return derivedKind && !derivedKind->isEmpty(); }
    bool isMerged() const { return derivedKind == QStringLiteral("merge"); }
    bool isSplitPiece() const { return derivedKind == QStringLiteral("split"); }
    bool isImported() const { return librarySource == QLatin1String("imported"); }
    // The short form when there is one; else the domain (an imported meeting's origin domain)
    // with "_" as spaces, capitalised word by word in the locale.
    QString domainLabel(const QLocale& locale = QLocale()) const;
    // Date, clock time, domain label, duration (or "<n> min") and source, the empty ones left
    // out, joined with " · ".
    QString subtitle(ClockStyle clock, const QLocale& locale = QLocale()) const;
    // Only a meeting recorded here, whole, has voices to review.
    bool canReviewVoices() const { return !sessionId.isEmpty() && !isImported() && !isSplitPiece(); }
    // The point in time search results are ordered by, read from the date (or file name) and clock.
    std::optional<QDateTime> recencyDate(const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    bool operator==(const LibraryMeeting&) const = default;
};

struct LibrarySearchHit {
    LibraryMeeting meeting;  // its keys stand directly in the hit object
    QString snippet;
    QString match = QStringLiteral("keyword");
    double score = 0;

    // A hit for an object whose meeting decodes; a missing "score" is the larger of the JSON
    // numbers "keywordScore" and "semanticScore".
    static std::optional<LibrarySearchHit> decode(const JSONValue& value);
    static QList<LibrarySearchHit> decodeList(const JSONValue& value);

    const QString& id() const { return meeting.id(); }
    QString matchLabel() const;
};
