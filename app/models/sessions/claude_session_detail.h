#pragma once
// The transcript detail of one opened coding session as the helper's claude-session-detail reply
// gives it: its turns, what was left out, and the kickstart text for another agent.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct ClaudeSessionTurn {
    QString id;                             // as sent, or a fresh random identity
    QString role = QStringLiteral("user");  // "assistant" or "user"
    QString text;                           // never empty; a user record's command tags read as the command
    QString timestamp;

    // Nothing for a value that is no object or has no non-empty "text".
    static std::optional<ClaudeSessionTurn> decode(const JSONValue& value);
    bool isUser() const { return role == QLatin1String("user"); }
};

struct ClaudeSessionDetail {
    QString title;
    QString cwd;
    QString branch;
    QString sessionId;
    QString provider;
    QList<ClaudeSessionTurn> turns;
    qint64 totalTurns = 0;
    qint64 omittedTools = 0;
    qint64 omittedSidechain = 0;
    bool truncated = false;
    bool windowed = false;
    QString copyText;

    // Nothing unless the value is an object with at least one readable turn or a non-empty
    // "copyText".
    static std::optional<ClaudeSessionDetail> decode(const JSONValue& value);
    // "Codex · app · main · last 40 of 230 turns · tools omitted".
    QString subtitle() const;
};
