#pragma once
// The session list the helper saved after its last fresh walk, read so that the Sessions list can
// show rows before the helper answers; and the counts of sessions the helper left out of a list.
// The app never writes, moves or deletes the file.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/json/json_value.h"

struct SessionListDropped {
    qint64 age = 0;        // older than the helper's 7-day window
    qint64 limit = 0;      // over the helper's caps on the list
    qint64 oversized = 0;  // files too large

    // Negative counts are stored as 0.
    static SessionListDropped counts(qint64 age, qint64 limit, qint64 oversized);
    // The "dropped" member of a reply: each count a JSON number cut toward zero, else 0.
    static SessionListDropped decode(const JSONValue& value);

    // The sum, stopping at the largest count: the server may send any count.
    qint64 total() const;
    // "3 older than 7 days · 2 over the cap · 1 too large not shown"; nothing when total is 0.
    std::optional<QString> summary() const;

    friend bool operator==(const SessionListDropped&, const SessionListDropped&) = default;
};

struct SessionListCache {
    static inline const QString fileName = QStringLiteral("session-list-cache.json");
    static constexpr double staleAfterSeconds = 45;
    static constexpr qint64 maxAgeSeconds = 604800;
    // The helper reads its own cache within the same cap; a larger file is no list it wrote.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    QDateTime savedAt;
    bool enabled = true;
    SessionListDropped dropped;
    QList<ClaudeSession> sessions;

    // "Library/Application Support/Kiv Control/session-list-cache.json" under the home folder.
    static QString filePath(const QString& homeFolder);
    // The record of the file while its savedAt is at most 7 days before now (or later than now);
    // nothing for a missing, unreadable, oversized or stale file. Never reports why.
    static std::optional<SessionListCache> load(const QString& path, const QDateTime& now,
                                                const QTimeZone& zone = QTimeZone::systemTimeZone());
};
