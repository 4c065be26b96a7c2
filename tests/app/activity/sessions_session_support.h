/*
 * Builds session rows whose id is the sessionId behind "claude:", so "one" becomes "claude:one",
 * and gives a fixed noon in UTC as a steady present.
 */
#pragma once
// Session rows for the Sessions views' tests.

#include <QDateTime>
#include <QString>

#include "models/sessions/claude_session.h"

inline ClaudeSession sessionsTestRow(const QString& id, const QString& name, const QString& updatedAt = {},
                                     const QString& createdAt = {}) {
    ClaudeSession row;
    row.id = QStringLiteral("claude:") + id;
    row.sessionId = id;
    row.name = name;
    row.updatedAt = updatedAt;
    row.createdAt = createdAt;
    return row;
}

inline QDateTime sessionsTestNow() { return QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc()); }
