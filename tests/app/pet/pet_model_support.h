#pragma once
// Session rows, instants and zones for the pet model tests.

#include <QDateTime>
#include <QTimeZone>

#include "models/pet/pet_completion.h"
#include "models/sessions/claude_session.h"
#include "support-app/printers.h"

namespace pet_model_support {

// A row as the helper's list gives it: id "provider:sessionId".
inline ClaudeSession row(const QString& sessionId, const QString& state, const QString& provider = "claude") {
    ClaudeSession session;
    session.sessionId = sessionId;
    session.provider = provider;
    session.id = provider + QLatin1Char(':') + sessionId;
    session.state = state;
    session.name = QStringLiteral("Session ") + sessionId;
    session.workspace = QStringLiteral("kiv");
    return session;
}

inline ClaudeSession jobRow(const QString& sessionId, const QString& state, const QString& label) {
    ClaudeSession session = row(sessionId, state);
    session.origin = QStringLiteral("job");
    session.jobLabel = label;
    session.jobScript = QStringLiteral("nightly.sh");
    return session;
}

inline QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// A session's finished entry, id "provider:sessionId", in workspace "Kiv", finished at 09:20 UTC
// on 14 March 2025.
inline PetCompletion finishedEntry(const QString& sessionId, const QString& name, const QString& provider = "codex") {
    PetCompletion entry;
    entry.id = provider + QLatin1Char(':') + sessionId;
    entry.sessionId = sessionId;
    entry.provider = provider;
    entry.name = name;
    entry.workspace = QStringLiteral("Kiv");
    entry.finishedAt = utc(2025, 3, 14, 9, 20);
    return entry;
}

inline const QTimeZone& berlin() {
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

inline const QTimeZone& losAngeles() {
    static const QTimeZone zone("America/Los_Angeles");
    return zone;
}

}  // namespace pet_model_support
