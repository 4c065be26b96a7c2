#pragma once
// One event line of an open session's live stream (the helper writes one JSON object per event on
// its standard error) and one tool action as the live feed keeps and shows it.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

struct SessionLiveEvent {
    qint64 seq = 0;
    QDateTime at;
    QString kind;
    std::optional<QString> id;
    std::optional<QString> state;
    std::optional<QString> agentState;
    std::optional<QString> stateSource;
    std::optional<QDateTime> stateSince;
    std::optional<QString> waitingKind;
    std::optional<QString> waitingDetail;
    std::optional<QString> failure;
    std::optional<QString> lastReply;
    std::optional<QString> text;
    std::optional<QString> verb;
    std::optional<QString> target;
    std::optional<QString> detail;

    // Nothing unless the line is a JSON object with a string "kind" and an integral number "seq";
    // an "at" that is no number is the moment of parsing, `now`.
    static std::optional<SessionLiveEvent> parse(QStringView line, const QDateTime& now);
    static std::optional<SessionLiveEvent> parse(const QByteArray& utf8Line, const QDateTime& now);
    // An internet date-time with or without fraction; nothing otherwise.
    static std::optional<QDateTime> parseISO(const QString& text);

    friend bool operator==(const SessionLiveEvent&, const SessionLiveEvent&) = default;
};

struct SessionLiveToolLine {
    qint64 seq = 0;
    QString verb;
    QString target;

    qint64 id() const { return seq; }
    // "Searched config", "Edited", "Notebook x".
    QString line() const;

    friend bool operator==(const SessionLiveToolLine&, const SessionLiveToolLine&) = default;
};
