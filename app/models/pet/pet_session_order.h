#pragma once
// Which session rows the pet shows, in what order and in which of its sections, and the row a jump
// or the pet's focus goes to.

#include <QList>
#include <QString>
#include <optional>

#include "models/sessions/claude_session.h"

namespace pet_session_order {

// A row the pet shows: a live one, or one running, waiting or failed; never a keep-warm row.
bool isVisible(const ClaudeSession& row);
// The visible rows: working first, then those needing the person, then the rest; each rank
// by recent activity.
QList<ClaudeSession> visibleSessions(const QList<ClaudeSession>& rows);

struct Sections {
    QList<ClaudeSession> running;
    QList<ClaudeSession> waiting;
    QList<ClaudeSession> idle;
};
Sections sections(const QList<ClaudeSession>& rows);

// The one row needing the person; nothing when none or several do.
std::optional<ClaudeSession> waitingJumpTarget(const QList<ClaudeSession>& rows);
// The focused row while it works, else the first working row, else the focused row, else the
// first; nothing for no rows.
std::optional<ClaudeSession> preferredFocus(const QList<ClaudeSession>& rows, const std::optional<QString>& focusedID);

}  // namespace pet_session_order
