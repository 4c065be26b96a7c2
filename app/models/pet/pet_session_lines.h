#pragma once
// The texts the session pet writes for a session row: its state's caption, the line of a live,
// an idle and a finished row, and its age.

#include <QDateTime>
#include <QString>
#include <optional>

#include "models/sessions/claude_session.h"

namespace pet_session_lines {

QString stateCaption(const ClaudeSession& row);
// A job's script, what a waiting row waits for, why a failed row failed, else its summary.
QString liveLine(const ClaudeSession& row);
QString idleLine(const ClaudeSession& row);
QString outcomeLine(const ClaudeSession& row);
// The compact age of the row's last update; nothing when it has none that reads.
std::optional<QString> compactAgeLabel(const ClaudeSession& row, const QDateTime& now);
// The whole seconds, minutes, hours or days from date to now, never negative: "59s", "1m", "1d".
QString compactAge(const QDateTime& date, const QDateTime& now);

}  // namespace pet_session_lines
