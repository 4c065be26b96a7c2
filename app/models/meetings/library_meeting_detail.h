#pragma once
// One opened library meeting as the server sends it, and the source records a merged or derived
// meeting was made from. Any JSON object decodes: missing or mistyped keys take their defaults
// and malformed list elements are dropped.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

struct LibraryMeetingSource {
    QString kind;      // never empty: "g2", "fireflies" or another kind of the server's
    QString sourceId;  // never empty: the "id" within its kind
    QString recordId;  // the library record holding the source; empty when there is none

    // A source for an object with non-empty string "kind" and "id".
    static std::optional<LibraryMeetingSource> decode(const JSONValue& value);

    // The record identity when there is one, else "<kind>:<id>".
    QString id() const;
    // "G2 recording", "Fireflies meeting", else the kind capitalised word by word in the locale.
    QString label(const QLocale& locale = QLocale()) const;

    bool operator==(const LibraryMeetingSource&) const = default;
};

struct LibraryMeetingActionItem {
    QString task;  // never empty
    QString owner;
    bool operator==(const LibraryMeetingActionItem&) const = default;
};

struct LibraryMeetingDetail {
    QString title = QStringLiteral("Untitled meeting");
    QString date;
    QString time;
    QString domain;
    QString duration;
    QString source;
    QString summary;
    QString transcript;
    QString sourceContent;
    bool sourceTruncated = false;
    QStringList attendees;
    QStringList topics;
    QStringList decisions;
    QList<LibraryMeetingActionItem> actionItems;
    QString librarySource;
    std::optional<QString> derivedKind;
    std::optional<QString> actionId;
    QString recordId;  // as sent; never composed when empty
    bool isMutable = true;
    QList<LibraryMeetingSource> sources;

    // Nothing only for a value that is not a JSON object.
    static std::optional<LibraryMeetingDetail> decode(const JSONValue& value);
};
