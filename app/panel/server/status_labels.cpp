// The row texts of the status card, each a first-match table over the status.
#include "panel/server/status_labels.h"

#include "models/text/desktop_words.h"
#include "models/status/server_state_words.h"
#include "models/text/status_texts.h"

namespace status_labels {

// Turns the fields of a ServerStatus, or single values taken from one, into short display texts
// and keeps no state between calls. Where several facts can hold at once, the order of the tests
// decides which one the user reads, so moving a line can change a label. Codes are compared as
// exact, case-sensitive strings. The tier and model functions take plain values, so one function
// can serve both a requested and an effective tier.
QString runtimeLabel(const ServerStatus& status) { return server_state_words::serverLabel(status); }

QString ownershipLabel(const ServerStatus& status) {
    // The two warnings come before the verified state: with portsHeldByAnotherUser and
    // ownershipVerified both true, the row reads "Another user's program", not "Verified direct
    // PID".
    if (status.portsHeldByAnotherUser) return QStringLiteral("Another user's program");
    if (status.ownerConflict) return QStringLiteral("Conflict");
    if (status.ownershipVerified) return QStringLiteral("Verified direct PID");
    if (status.launchAgentKind == QLatin1String("knownLegacy")) return QStringLiteral("Recognized legacy");
    if (status.launchAgentKind == QLatin1String("kivControl")) return QStringLiteral("Managed \u00B7 unverified");
    // Before anything is installed there is nothing to own: the row says so in the Server row's words.
    if (server_state_words::nothingInstalled(status)) return server_state_words::runtimeStateLabel(status.runtimeState);
    // Reached only when something is installed. With the kind "absent" and nothing installed, the
    // test above has already answered with the runtime state's words.
    if (status.launchAgentKind == QLatin1String("absent")) return QStringLiteral("No ") + desktop_words::loginService;
    return QStringLiteral("Unknown");
}

QString whisperLabel(const ServerStatus& status) {
    if (status.whisperReady) return QStringLiteral("Ready");
    // A missing startup state becomes an empty string, which matches no code below and ends as
    // "Unavailable". The code "unavailable" is a different case and reads "Not installed".
    const QString state = status.whisperStartupState.value_or(QString());
    if (state == QLatin1String("preflight")) return QStringLiteral("Checking");
    if (state == QLatin1String("loading")) return QStringLiteral("Loading");
    if (state == QLatin1String("failed")) return QStringLiteral("Failed");
    if (state == QLatin1String("unavailable")) return QStringLiteral("Not installed");
    if (state == QLatin1String("stopped")) return QStringLiteral("Stopped");
    return QStringLiteral("Unavailable");
}

QString cursorLabel(const ServerStatus& status) {
    if (status.cursorState == QLatin1String("connected")) return QStringLiteral("Connected");
    if (status.cursorState == QLatin1String("signInRequired")) return QStringLiteral("Sign-in required");
    if (status.cursorState == QLatin1String("notInstalled")) return QStringLiteral("Not installed");
    return QStringLiteral("Unavailable");
}

QString tierName(const std::optional<QString>& tier) {
    // An empty optional compares unequal to any string, so a missing tier needs no check of its
    // own and gives "Balanced".
    return tier == QStringLiteral("max") ? QStringLiteral("Max") : QStringLiteral("Balanced");
}

QString transcriptionTierLabel(const std::optional<QString>& requested, const QString& effective,
                               bool degraded) {
    // Both conditions are needed: without a requested tier there is nothing to put before the
    // arrow, so a degraded status then shows the effective tier alone.
    if (degraded && requested) return tierName(requested) + QStringLiteral(" \u2192 ") + tierName(effective);
    return tierName(effective);
}

// Doesn't look at whether the tier is degraded: any reason other than the two codes gets the last
// sentence, so the caller must decide when a reason is shown at all.
QString transcriptionTierReason(const ServerStatus& status) {
    if (status.transcriptionTierReason == QStringLiteral("large_v3_model_missing"))
        return QStringLiteral(
            "Large-v3 is missing; live commit safely fell back to Turbo. Run Guided Setup, then Apply Max again.");
    if (status.transcriptionTierReason == QStringLiteral("turbo_model_missing"))
        return QStringLiteral("Turbo fallback weights are missing. Run Guided Setup before changing tiers.");
    return QStringLiteral("The requested tier could not be activated; the safe fallback remains in use.");
}

QString transcriptionModelLabel(const std::optional<QString>& model, bool degraded) {
    QString name;
    if (!model)
        name = QStringLiteral("Unreported");
    else if (*model == QLatin1String("small.en"))
        name = QStringLiteral("Small.en");
    else if (*model == QLatin1String("large-v3-turbo"))
        name = QStringLiteral("Large-v3-Turbo");
    else if (*model == QLatin1String("large-v3"))
        name = QStringLiteral("Large-v3");
    else
        name = *model;
    // The suffix goes on whichever name was chosen, so a degraded status without a model reads
    // "Unreported fallback".
    return degraded ? name + QStringLiteral(" fallback") : name;
}

QString hqThreadSuffix(const std::optional<qint64>& threads) {
    // Only a missing count gives the empty text; a reported 0 is still shown, as "0t".
    if (!threads) return QString();
    return status_texts::separator + QString::number(*threads) + QLatin1Char('t');
}

// The most specific cause comes first. With no finalization pending, one active session, and
// meetingSyncActive and meetingSyncBlocksRestart both true, the second test fails and the caption
// speaks of meeting work, not of a recording.
QString meetingWorkBlockCaption(const ServerStatus& status) {
    if (status.meetingFinalizationPending >= 1)
        return QStringLiteral("Blocks Update / Restart until the meeting is in the library.");
    if (status.activeTranscriptionSessions.value_or(0) > 0 && !status.meetingSyncActive)
        return QStringLiteral("Blocks Update / Restart until this recording is saved.");
    if (status.meetingSyncBlocksRestart) return QStringLiteral("Blocks Update / Restart until meeting work finishes.");
    return QStringLiteral("Meeting work in progress.");
}

// The counts are alternatives and are not added up: 2 recoverable orphans and 3 unsaved captures
// read "2 recoverable". Stranded captures are named only when both other counts are below 1.
QString unsavedCapturesLabel(const ServerStatus& status, qsizetype recoverableOrphans, qsizetype strandedCaptures) {
    if (recoverableOrphans >= 1) return QString::number(recoverableOrphans) + QStringLiteral(" recoverable");
    if (status.unsavedCaptures >= 1) return QString::number(status.unsavedCaptures) + QStringLiteral(" recoverable");
    if (strandedCaptures == 0) return QStringLiteral("None");
    return QString::number(strandedCaptures) + QStringLiteral(" retained");
}

}  // namespace status_labels
