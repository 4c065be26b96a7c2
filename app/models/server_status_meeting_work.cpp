// The values the status card, the panel's controls and the Activity window derive from several
// meeting-work fields at once.
#include "models/server_status.h"
#include "models/status_texts.h"

namespace {

// A running sync is never idle, whatever its label. Otherwise an empty label or one that begins
// with "Idle" counts, case-sensitively, so "Idle since noon" does too.
bool countsAsIdle(bool syncActive, const QString& trimmedLabel) {
    return !syncActive && (trimmedLabel.isEmpty() || trimmedLabel.startsWith(QLatin1String("Idle")));
}

}  // namespace

DisplayedMeetingSync ServerStatus::displayedMeetingSync() const {
    const QString label = meetingSyncLabel.trimmed();
    // A sync with something to report comes first and hides pending saves and recordings. An empty
    // label can get here only while the sync is active, hence the "Syncing" text.
    if (!countsAsIdle(meetingSyncActive, label)) {
        return {meetingSyncActive, label.isEmpty() ? QStringLiteral("Syncing") + status_texts::ellipsis : label,
                meetingSyncBlocksRestart};
    }
    // Pending saves outrank a recording in progress. Both block a restart, but only saving is
    // shown as active.
    if (meetingFinalizationPending > 0) return {true, QStringLiteral("Saving to meeting library"), true};
    if (activeTranscriptionSessions.value_or(0) > 0) return {false, QStringLiteral("Recording in progress"), true};
    return {false, label.isEmpty() ? QStringLiteral("Idle") : label, false};
}

std::optional<QString> ServerStatus::progressiveHqValue() const {
    if (!progressiveHqEnabled) return std::nullopt;
    // Not enabled although requested reads "Unavailable"; not enabled and not requested, or not
    // known to be, reads "Off".
    if (!*progressiveHqEnabled)
        return progressiveHqRequested.value_or(false) ? QStringLiteral("Unavailable") : QStringLiteral("Off");

    const QString tierName =
        progressiveHqTier == QStringLiteral("max") ? QStringLiteral("Max") : QStringLiteral("Balanced");
    const QString threads = progressiveHqThreads
                                ? status_texts::separator + QString::number(*progressiveHqThreads) + QLatin1Char('t')
                                : QString();
    // A live transcription is enough to count as working, so the text can read "0/0 sealed" before
    // there is anything to seal.
    const bool working =
        progressiveHqActive || progressiveHqSealedTotal > 0 || activeTranscriptionSessions.value_or(0) > 0;
    if (working) {
        return QString::number(progressiveHqSealedDone) + QLatin1Char('/') + QString::number(progressiveHqSealedTotal) +
               QStringLiteral(" sealed") + status_texts::separator + tierName + threads;
    }
    return QStringLiteral("Ready") + status_texts::separator + tierName + threads;
}

// The sync's own blocking flag is tested directly because displayedMeetingSync() reports false for
// an idle sync even when that flag is set.
bool ServerStatus::meetingWorkBlockingRestart() const {
    return meetingSyncActive || meetingSyncBlocksRestart || meetingFinalizationPending > 0 ||
           activeTranscriptionSessions.value_or(0) > 0 || displayedMeetingSync().blocksRestart;
}
