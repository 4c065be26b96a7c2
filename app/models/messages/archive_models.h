#pragma once
// The messages archive as the helper's archive commands describe it: archived days, the days a
// keyword search found, the chats of an opened day, the messages of an opened chat and the days a
// search by meaning related to the query. Values are read without coercion: a number under a text
// key, or a text under a number key, counts as absent and takes the field's default.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct ArchiveDay {
    QString date;
    std::optional<QString> summary;
    qint64 chatCount = 0;
    qint64 exchangeCount = 0;

    friend bool operator==(const ArchiveDay&, const ArchiveDay&) = default;
    const QString& id() const { return date; }

    // Nothing unless the value is an object with a non-empty "date".
    static std::optional<ArchiveDay> decode(const JSONValue& value);
    // The elements of an array that decode, in order; nothing for any other value.
    static QList<ArchiveDay> list(const JSONValue& value);

    // "1 chat · 1 message", "0 chats · 12 messages".
    QString countsSummary() const;
};

struct ArchiveHit {
    QString date;
    qint64 matches = 0;
    QStringList snippets;

    friend bool operator==(const ArchiveHit&, const ArchiveHit&) = default;
    const QString& id() const { return date; }

    static std::optional<ArchiveHit> decode(const JSONValue& value);
    static QList<ArchiveHit> list(const JSONValue& value);
};

struct ArchiveChat {
    // The chat's position in its day; 0 is a position like any other.
    qint64 index = 0;
    std::optional<QString> summary;
    QString topic;
    qint64 exchangeCount = 0;
    // Seconds since 1970.
    std::optional<double> startedAt;
    qint64 matches = 0;
    QString snippet;

    friend bool operator==(const ArchiveChat&, const ArchiveChat&) = default;
    qint64 id() const { return index; }

    // Nothing without a numeric "index".
    static std::optional<ArchiveChat> decode(const JSONValue& value);
    static QList<ArchiveChat> list(const JSONValue& value);

    // The topic as stored, else the trimmed summary, else "Untitled chat".
    QString headline() const;
    // "1 message", "3 messages".
    QString countLabel() const;
    QString timeLabel(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                      const QLocale& locale = QLocale()) const;
};

struct ArchiveMessage {
    // The element's offset in the reply's list, counting elements that yield no message.
    qint64 ordinal = 0;
    std::optional<qint64> no;
    QString query;
    QString text;
    // Seconds since 1970.
    std::optional<double> timestamp;

    friend bool operator==(const ArchiveMessage&, const ArchiveMessage&) = default;
    qint64 id() const { return ordinal; }

    // Any object yields a message; nothing for other values.
    static std::optional<ArchiveMessage> decode(const JSONValue& value, qint64 ordinal);
    // The object elements of an array, each with its offset among all elements.
    static QList<ArchiveMessage> list(const JSONValue& value);

    // "Message #12", or "Message" without a number.
    QString title() const;
    QString timeLabel(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                      const QLocale& locale = QLocale()) const;
    // "[Msg 12] User: …" and "[Msg 12] Kiv: …" on two lines.
    QString clipboardText() const;
};

struct ArchiveSemanticHit {
    QString date;
    QString why;
    qint64 chatCount = 0;

    friend bool operator==(const ArchiveSemanticHit&, const ArchiveSemanticHit&) = default;
    const QString& id() const { return date; }

    static std::optional<ArchiveSemanticHit> decode(const JSONValue& value);
    static QList<ArchiveSemanticHit> list(const JSONValue& value);
};

namespace archive_texts {

// The result line of a keyword search: "No matches in 40 day(s)." without hits, else
// "3 day(s)+ · scanned 120 · 45 ms" ("+" only when the server cut the result short).
QString searchMeta(qsizetype hitCount, bool truncated, qint64 scannedDays, qint64 elapsedMs);

}  // namespace archive_texts
