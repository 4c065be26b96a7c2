/*
 * Supplies the fixed rules and wording for queueing behind a running turn, choosing the hint by
 * provider and the confirmation by place in line.
 */
#include "controller/sessions/session_queue_texts.h"

namespace SessionQueueTexts {

const QSet<QString>& queueableReasons() {
    static const QSet<QString> reasons{QStringLiteral("native_thread_working"), QStringLiteral("native_target_busy")};
    return reasons;
}

QString parkHint(const ClaudeSession& row) {
    if (row.provider == QLatin1String("cursor"))
        return QStringLiteral("Working right now. A message you send goes into this Cursor chat when its turn ends.");
    if (row.provider == QLatin1String("codex"))
        return QStringLiteral("Working right now. A message you send joins the Codex app's queue for this thread.");
    return QStringLiteral("Working right now. A message you send waits and lands when this turn ends.");
}

// Positions below 2, zero and negatives included, get the plain line; 3 gives "Queued, 3 in line.
// It lands when this turn ends."
QString parkedCopy(qint64 position) {
    if (position < 2) return QStringLiteral("Queued. It lands when this turn ends.");
    return QStringLiteral("Queued, ") + QString::number(position) + QStringLiteral(" in line. It lands when this turn ends.");
}

}  // namespace SessionQueueTexts
