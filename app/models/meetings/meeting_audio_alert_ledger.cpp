// One answer's pass over the ledger.
#include "models/meetings/meeting_audio_alert_ledger.h"

#include <QSet>

// Rows are handled first and forgotten sessions swept afterwards. A session that reads "paused",
// "paused" and "stopped" over three answers is posted for the first and third only.
MeetingAudioAlertUpdate MeetingAudioAlertLedger::update(const QList<MeetingAudioWatch>& rows) {
    MeetingAudioAlertUpdate update;
    QSet<QString> seen;
    for (const MeetingAudioWatch& row : rows) {
        seen.insert(row.sessionId);
        if (row.alert) {
            const auto entry = notified.constFind(row.sessionId);
            if (entry == notified.constEnd() || *entry != row.state) {
                notified.insert(row.sessionId, row.state);
                update.post.append(row);
            }
        } else if (row.state == QLatin1String("reaching")) {
            if (notified.remove(row.sessionId) > 0) update.resolved.append(row.sessionId);
        }
    }
    // erase() hands back the iterator after the removed entry, so the loop header has no increment
    // of its own.
    for (auto entry = notified.begin(); entry != notified.end();)
        entry = seen.contains(entry.key()) ? std::next(entry) : notified.erase(entry);
    return update;
}
