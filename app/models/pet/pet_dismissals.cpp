// Dropping, hiding and forgetting the pet's dismissed sessions.
#include "models/pet/pet_dismissals.h"

#include <QSet>

bool PetDismissals::isDismissable(const ClaudeSession& row, const QDateTime& now) {
    if (row.isPetWorking()) return false;
    const std::optional<QDateTime> updated = row.updatedDate();
    // A session idle for exactly 600 seconds qualifies; one with an update time after `now` gives
    // a negative span and does not.
    return updated && updated->msecsTo(now) >= idleGrace * 1000;
}

void PetDismissals::dismiss(const ClaudeSession& row) {
    stamps_.insert(row.id, row.updatedAt);
}

bool PetDismissals::hides(const ClaudeSession& row) const {
    const auto stamp = stamps_.constFind(row.id);
    // The stamps are compared as text, so any change to updatedAt shows the row again, even while
    // its old stamp is still stored.
    return stamp != stamps_.cend() && *stamp == row.updatedAt;
}

QList<ClaudeSession> PetDismissals::filter(const QList<ClaudeSession>& rows) const {
    QList<ClaudeSession> shown;
    for (const ClaudeSession& row : rows)
        if (!hides(row)) shown.append(row);
    return shown;
}

// Needs the complete list of rows: a session missing from a partial one would lose its stamp and
// reappear.
void PetDismissals::prune(const QList<ClaudeSession>& against) {
    QSet<QString> listed;
    for (const ClaudeSession& row : against) listed.insert(row.id);
    stamps_.removeIf([&listed](QMap<QString, QString>::iterator stamp) { return !listed.contains(stamp.key()); });
}
