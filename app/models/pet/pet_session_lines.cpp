// The captions and lines of the session pet's rows.
#include "models/pet/pet_session_lines.h"

#include <algorithm>

#include "models/text/status_texts.h"

namespace {

// Text of nothing but spaces counts as empty, so a row never shows a blank line.
QString trimmedOr(const QString& text, const QString& fallback) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

}  // namespace

namespace pet_session_lines {

// Any state not listed reads as Idle, including the "recent" that rebuilt rows carry.
QString stateCaption(const ClaudeSession& row) {
    if (row.state == QLatin1String("running")) return QStringLiteral("Running");
    if (row.state == QLatin1String("waiting")) return QStringLiteral("Waiting");
    if (row.state == QLatin1String("stale")) return QStringLiteral("Stale");
    if (row.state == QLatin1String("error")) return QStringLiteral("Failed");
    return QStringLiteral("Idle");
}

QString liveLine(const ClaudeSession& row) {
    // Jobs are answered before the state is looked at, so a waiting or failed job still shows its
    // script.
    if (row.isScheduledJob()) return row.jobScript.isEmpty() ? QStringLiteral("running") : row.jobScript;
    if (row.state == QLatin1String("waiting")) {
        // The kind's label outranks waitingFor, which is used only when there is no label.
        const QString kind = row.waitingKindLabel();
        if (!kind.isEmpty()) return kind.toLower();
        const QString whom = row.waitingFor.trimmed();
        // "user" means the person at the screen, so it gets the same words as an empty value.
        if (whom.isEmpty() || whom == QLatin1String("user")) return QStringLiteral("needs you");
        return whom;
    }
    if (row.state == QLatin1String("error")) {
        if (row.failure.isEmpty()) return QStringLiteral("failed");
        // replace changes the string in place, so it works on a copy of the row's text. A failure
        // "rate_limit" reads "rate limit" after the separator.
        return QStringLiteral("failed") + status_texts::separator +
               QString(row.failure).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    return trimmedOr(row.discussionSummary, QStringLiteral("working"));
}

QString idleLine(const ClaudeSession& row) {
    return trimmedOr(row.discussionSummary, QStringLiteral("idle"));
}

QString outcomeLine(const ClaudeSession& row) {
    return trimmedOr(row.discussionSummary, QStringLiteral("Finished"));
}

std::optional<QString> compactAgeLabel(const ClaudeSession& row, const QDateTime& now) {
    const std::optional<QDateTime> updated = row.updatedDate();
    // An unreadable update time gives no label rather than an age of "0s".
    if (!updated) return std::nullopt;
    return compactAge(*updated, now);
}

QString compactAge(const QDateTime& date, const QDateTime& now) {
    // A date later than now, as after a clock change, counts as age 0.
    const qint64 age = std::max<qint64>(0, date.msecsTo(now) / 1000);
    // Each unit is cut, not rounded: 59 seconds is "59s", 119 is "1m", 7199 is "1h" and 172799 is
    // "1d".
    if (age < 60) return QString::number(age) + QLatin1Char('s');
    if (age < 3600) return QString::number(age / 60) + QLatin1Char('m');
    if (age < 86400) return QString::number(age / 3600) + QLatin1Char('h');
    return QString::number(age / 86400) + QLatin1Char('d');
}

}  // namespace pet_session_lines
