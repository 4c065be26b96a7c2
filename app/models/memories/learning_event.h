#pragma once
// The learning feed's rows: one learning event as the server keeps it (passed through unchanged by
// the helper's "context-learning"), the source records it points to and the store record behind it,
// with the labels the list, the detail pane and the copy share. Keys are the server's snake_case.
//
// Reading never converts between JSON kinds: a numeric "event_id" gives no event, a numeric "ts"
// an empty stamp, the number 1 no bool.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"

struct LearningSourceRef {
    QString kind;
    QString id;
    QString excerpt;

    friend bool operator==(const LearningSourceRef&, const LearningSourceRef&) = default;

    // Every object gives a reference (the empty one too); anything else gives none.
    static std::optional<LearningSourceRef> decode(const JSONValue& value);
};

struct LearningEventDetail {
    std::optional<QString> task;
    std::optional<QString> kind;
    std::optional<QString> layer;
    std::optional<QString> date;
    std::optional<bool> future;
    std::optional<qint64> loggedTimes;
    std::optional<QString> memoryType;
    std::optional<QString> content;
    std::optional<QString> before;
    std::optional<QString> after;
    std::optional<QString> rule;
    std::optional<QString> status;
    std::optional<qint64> occurrences;
    std::optional<qint64> threshold;
    std::optional<QString> entry;
    std::optional<bool> truncated;
    // The string items in order, empty ones included; other items dropped.
    QStringList bodies;

    friend bool operator==(const LearningEventDetail&, const LearningEventDetail&) = default;

    static std::optional<LearningEventDetail> decode(const JSONValue& value);
};

struct LearningEvent {
    QString id;
    QString lessonID;
    QString eventType;
    QString ts;
    QString store;
    QString title = QStringLiteral("(untitled)");
    QString scope = QStringLiteral("unknown");
    QString category;
    QString engine = QStringLiteral("unknown");
    QString targetKind;
    QString targetID;
    std::optional<QString> targetVersion;
    QStringList appliesTo;
    QList<LearningSourceRef> sourceRefs;
    std::optional<QString> priorEventID;
    std::optional<QString> outcome;
    std::optional<QString> outcomeName;
    QString provenance;
    std::optional<qint64> ordinal;
    std::optional<LearningEventDetail> detail;

    friend bool operator==(const LearningEvent&, const LearningEvent&) = default;

    // Nothing unless the value is an object with a non-empty string "event_id"; every other field
    // falls back to its default, so a partial object still gives an event.
    static std::optional<LearningEvent> decode(const JSONValue& value);
    // The events of a reply's array in order; elements that give no event are dropped.
    static QList<LearningEvent> list(const JSONValue& events);

    bool isTaskProposal() const;
    QString kindLabel() const;
    // A system symbol name.
    QString kindGlyph() const;
    QString storeLabel() const;
    // Scope, engine (unless it repeats the scope) and the short stamp, the empty ones left out.
    QString rowSubtitle() const;

    // The first 16 user-perceived characters with every "T" made a space; a shorter text unchanged.
    // The text is not parsed, so its own clock time stays.
    static QString shortStamp(const QString& text);
    // A non-empty string's short stamp; a positive number as seconds since 1970 (milliseconds above
    // 10^11) formatted "yyyy-MM-dd HH:mm" in UTC; nothing for anything else.
    static std::optional<QString> stamp(const JSONValue& value);
};
