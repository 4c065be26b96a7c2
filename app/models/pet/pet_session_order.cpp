// The order and the sections the session pet shows its rows in.
#include "models/pet/pet_session_order.h"

#include <algorithm>

namespace {

// Lower ranks come first. Running is tested before the need for a person, so a row that meets both
// stays at the top.
int liveRank(const ClaudeSession& row) {
    if (row.state == QLatin1String("running")) return 0;
    if (ClaudeSession::needsAPerson(row)) return 1;
    return 2;
}

}  // namespace

namespace pet_session_order {

bool isVisible(const ClaudeSession& row) {
    // Must precede the alive test, or a live keep-warm row would be shown.
    if (row.isKeepWarm()) return false;
    if (row.alive) return true;
    return row.state == QLatin1String("running") || row.state == QLatin1String("waiting") ||
           row.state == QLatin1String("error");
}

QList<ClaudeSession> visibleSessions(const QList<ClaudeSession>& rows) {
    QList<ClaudeSession> visible;
    for (const ClaudeSession& row : rows)
        if (isVisible(row)) visible.append(row);
    // Recent activity first, then the rank: the stable second sort keeps the first's order
    // within each rank.
    ClaudeSession::sortByRecentActivity(visible);
    // For rows A waiting, B running and C running in order of activity, the result is B, C, A.
    std::stable_sort(visible.begin(), visible.end(), [](const ClaudeSession& left, const ClaudeSession& right) {
        return liveRank(left) < liveRank(right);
    });
    return visible;
}

Sections sections(const QList<ClaudeSession>& rows) {
    Sections sections;
    for (const ClaudeSession& row : rows) {
        // The tests run in order and each row lands in one section: a working row that also needs
        // a person goes to running. Rows keep their incoming order, so pass them already sorted.
        if (row.isPetWorking())
            sections.running.append(row);
        else if (ClaudeSession::needsAPerson(row))
            sections.waiting.append(row);
        else
            sections.idle.append(row);
    }
    return sections;
}

std::optional<ClaudeSession> waitingJumpTarget(const QList<ClaudeSession>& rows) {
    std::optional<ClaudeSession> target;
    for (const ClaudeSession& row : rows) {
        if (!ClaudeSession::needsAPerson(row)) continue;
        // A second match makes the target ambiguous, so the search ends with nothing instead of
        // jumping to an arbitrary row.
        if (target) return std::nullopt;
        target = row;
    }
    return target;
}

std::optional<ClaudeSession> preferredFocus(const QList<ClaudeSession>& rows, const std::optional<QString>& focusedID) {
    // Points into rows, which stays unchanged during the call; the row is copied on return.
    const ClaudeSession* firstWorking = nullptr;
    for (const ClaudeSession& row : rows) {
        if (!row.isPetWorking()) continue;
        // The scan goes on past the first working row, so a working focused row wins even when it
        // comes later in the list.
        if (focusedID && row.id == *focusedID) return row;
        if (!firstWorking) firstWorking = &row;
    }
    if (firstWorking) return *firstWorking;
    // Reached only when no row works. A focused id that is no longer in the list falls through to
    // the first row.
    if (focusedID)
        for (const ClaudeSession& row : rows)
            if (row.id == *focusedID) return row;
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

}  // namespace pet_session_order
