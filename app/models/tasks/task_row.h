#pragma once
// One open task as the helper's "tasks" reply lists it. Every field is read only from a value of
// its own JSON kind, so a number where a string belongs, or a string where a flag belongs, counts
// as missing; strings are kept exactly as sent.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct TaskRow {
    // Addresses the task in every task command together with `domain`; never empty.
    QString id;
    QString ref;
    QString domain;
    QString title;
    // The server's board column; the helper orders the list by it.
    QString column;
    // The list the task was filed in ("inbox" for captured tasks).
    QString section;
    // The reply's flags: true, false, or absent when it said nothing.
    std::optional<bool> due;
    std::optional<bool> missed;
    std::optional<bool> failed;
    std::optional<bool> late;
    std::optional<bool> carriedOver;
    // When the task is scheduled to run, as the server stores it (read by runAtDate).
    QString runAt;
    // The full text; the title when the reply carries no text string.
    QString text;
    QString source;
    // The done mark.
    bool checked = false;
    QString agentState;
    // "planning", "active" or "review"; anything else the server says reads as "planning".
    QString stage = QStringLiteral("planning");
    // The finish line: when the task counts as done. Empty when it has none.
    QString doneWhen;

    // A row for an object with a non-empty string "id"; nothing otherwise.
    static std::optional<TaskRow> decode(const JSONValue& value);
    // The rows among the array's elements, in order; anything but an array gives none.
    static QList<TaskRow> decodeList(const JSONValue& value);

    // The moment runAt names, trimmed first: an internet date-time with or without a fraction of a
    // second, else the local form "yyyy-MM-dd HH:mm" the app writes, read as that minute in the
    // zone. Nothing for anything else, a bare date included.
    std::optional<QDateTime> runAtDate(const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    bool operator==(const TaskRow&) const = default;
};
