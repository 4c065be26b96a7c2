// Reading the engine status reply and the engine row's sentences.
#include "models/meetings/meeting_engine_status.h"

#include <QStringList>
#include <algorithm>

#include "models/json/lenient_fields.h"

// Flattens the status reply, with its nested objects for the pipeline's view, the computer's
// class, the last run, the counts and the first run, into plain fields. The sentence methods below
// read only those fields and never the JSON, so a new reply key has to be picked up here first.
// Most of them return nothing when their row should not be shown, while modeLine() has a text for
// a missing route and an unknown mode too.
MeetingEngineStatus::MeetingEngineStatus(const JSONObject& details) {
    using namespace lenient_fields;
    routeAbsent = merge_route_state::ofDetails(details) == MergeRouteState::routeAbsent;
    // Assigned only when the reply has a mode text. modeLine() and mismatchWarning() both have
    // wording for a mode that is not known.
    if (const std::optional<QString> raw = optionalText(details, QStringLiteral("mode")))
        mode = meeting_engine_mode::fromRawValue(*raw);
    isPipelineMac = boolean(details, QStringLiteral("isPipelineMac"), false);
    running = boolean(details, QStringLiteral("running"), false);
    const JSONObject pipelineSees = member(details, QStringLiteral("pipelineSees"));
    // Kept as raw text, unlike the server's own mode, because mismatchWarning() quotes it as sent,
    // even if it matches no known mode.
    pipelineSeesMode = optionalText(pipelineSees, QStringLiteral("mode"));
    pipelineSeesActive = boolean(pipelineSees, QStringLiteral("active"), false);
    mismatch = boolean(details, QStringLiteral("mismatch"), false);
    mergesRemainApplied = boolean(details, QStringLiteral("mergesRemainApplied"), false);
    const JSONObject macClass = member(details, QStringLiteral("macClass"));
    macClassObserved = text(macClass, QStringLiteral("observed"));
    macClassRecorded = text(macClass, QStringLiteral("recorded"));
    macClassChanged = boolean(macClass, QStringLiteral("changed"), false);
    const JSONObject lastRun = member(details, QStringLiteral("lastRun"));
    lastRunSkippedReason = text(lastRun, QStringLiteral("skippedReason"));
    lastRunAt = text(lastRun, QStringLiteral("at"));
    lastRunTrigger = text(lastRun, QStringLiteral("trigger"));
    const JSONObject counts = member(details, QStringLiteral("counts"));
    autoMerges = number(counts, QStringLiteral("auto"));
    suggested = number(counts, QStringLiteral("suggested"));
    reverted = number(counts, QStringLiteral("reverted"));
    pending = number(counts, QStringLiteral("pending"));
    revertPending = number(counts, QStringLiteral("revertPending"));
    failed = number(counts, QStringLiteral("failed"));
    // Optional, unlike its neighbours, so that appliedMergeCount() can tell a count that was not
    // sent from a count of zero.
    appliedActions = optionalNumber(counts, QStringLiteral("applied"));
    const JSONObject firstRun = member(details, QStringLiteral("firstRun"));
    firstRunScanned = number(firstRun, QStringLiteral("scanned"));
    firstRunAuto = number(firstRun, QStringLiteral("auto"));
    firstRunWouldMerge = number(firstRun, QStringLiteral("wouldMerge"));
    firstRunSuggested = number(firstRun, QStringLiteral("suggested"));
    firstRunAlreadyMerged = number(firstRun, QStringLiteral("alreadyMerged"));
    // Only the presence of a completion time matters; its text is neither parsed nor stored.
    firstRunCompleted = !text(firstRun, QStringLiteral("completedAt")).isEmpty();
}

// The applied count wins whenever it was sent, even as 0, and the automatic merges stand in only
// when it was not. Applied 3 with auto 5 gives 3, no applied count with auto 5 gives 5, and a
// negative number gives 0.
qint64 MeetingEngineStatus::appliedMergeCount() const {
    return std::max<qint64>(0, appliedActions.value_or(autoMerges));
}

QString MeetingEngineStatus::modeLine() const {
    // Tested before the mode, so that a server without the route is reported as needing an update
    // and not as having an unknown mode.
    if (routeAbsent) return QStringLiteral("Needs Kiv server 6.47.0");
    if (!mode) return QStringLiteral("Kiv could not say how it is merging right now.");
    switch (*mode) {
    case MeetingEngineMode::imports: return QStringLiteral("Kiv merges the meetings it imports");
    case MeetingEngineMode::advise: return QStringLiteral("Suggesting only. Kiv does not change your pipeline's files.");
    case MeetingEngineMode::apply: return QStringLiteral("Merging into your meetings, archived and revertible");
    }
    return {};
}

std::optional<QString> MeetingEngineStatus::mismatchWarning() const {
    if (!mismatch) return std::nullopt;
    const QString serverMode = mode ? meeting_engine_mode::rawValue(*mode) : QStringLiteral("an unknown mode");
    const QString pipelineMode =
        pipelineSeesMode && !pipelineSeesMode->isEmpty() ? *pipelineSeesMode : QStringLiteral("something else");
    return QStringLiteral("Kiv's server is on ") + serverMode + QStringLiteral(" and your Kiv pipeline reads ") +
           pipelineMode +
           QStringLiteral(". Until both agree, leave the mode where it is, run a meeting sync, then refresh this.");
}

std::optional<QString> MeetingEngineStatus::mergesRemainAppliedLine() const {
    // An unset mode compares unequal to advise, so an unknown mode shows no line either.
    if (!mergesRemainApplied || mode != MeetingEngineMode::advise) return std::nullopt;
    return QStringLiteral("Merges Kiv already made stay in your meetings tree. Suggesting only does not undo them, "
                          "and your pipeline leaves them alone while they are there.");
}

// An empty class gives nothing, which leaves each caller to choose its own wording. A class not
// listed here is shown as sent.
std::optional<QString> MeetingEngineStatus::macClassLabel(const QString& macClass) {
    if (macClass.isEmpty()) return std::nullopt;
    if (macClass == QLatin1String("pipeline")) return QStringLiteral("a computer with the Kiv pipeline");
    if (macClass == QLatin1String("standalone")) return QStringLiteral("a computer with no Kiv pipeline");
    return macClass;
}

// Relies on the reply's changed flag and does not compare the two classes. Recorded "standalone"
// and observed "pipeline" give "Kiv saw this computer as a computer with no Kiv pipeline and now
// sees it as a computer with the Kiv pipeline." Without a recorded class the shorter form, which
// names only the present one, is used.
std::optional<QString> MeetingEngineStatus::macClassAlarm() const {
    if (!macClassChanged) return std::nullopt;
    const QString current = macClassLabel(macClassObserved).value_or(QStringLiteral("a different kind of computer"));
    const std::optional<QString> earlier = macClassLabel(macClassRecorded);
    const QString first = earlier ? QStringLiteral("Kiv saw this computer as ") + *earlier +
                                        QStringLiteral(" and now sees it as ") + current + QLatin1Char('.')
                                  : QStringLiteral("Kiv now sees this computer as ") + current + QLatin1Char('.');
    return first + QStringLiteral(" How meetings are merged here has changed. Check the mode before the next sync.");
}

// No reason means no line. A reason without a sentence of its own is put into the last text
// unchanged, so a new one is still visible to the user.
std::optional<QString> MeetingEngineStatus::skippedReasonLine() const {
    const QString& reason = lastRunSkippedReason;
    if (reason.isEmpty()) return std::nullopt;
    if (reason == QLatin1String("maintenance_deferred"))
        return QStringLiteral(
            "Last run did nothing: Kiv Control was working on the server. Kiv tries again on its next pass.");
    if (reason == QLatin1String("capture_active"))
        return QStringLiteral(
            "Last run did nothing: a recording was going. Kiv waits rather than read a meeting mid-capture.");
    if (reason == QLatin1String("inputs_unchanged")) return QStringLiteral("Last run found nothing new to look at.");
    if (reason == QLatin1String("inputs_unreadable"))
        return QStringLiteral("Last run stopped: Kiv could not read some of your meeting files. Check Copy "
                              "diagnostics on a failed merge.");
    if (reason == QLatin1String("too_many_inputs"))
        return QStringLiteral("Last run stopped: more meetings changed at once than Kiv reads in one pass. It "
                              "continues on its next pass.");
    return QStringLiteral("Last run did nothing: ") + reason + QLatin1Char('.');
}

// Nothing is shown until a recording has been scanned. After that the first part is always there
// and the others only when above zero: 12 scanned, 3 merged, 0 to decide, 2 already merged and
// completed give "First look finished: 12 recordings read · 3 merged · 2 already merged".
std::optional<QString> MeetingEngineStatus::firstRunLine() const {
    if (firstRunScanned < 1) return std::nullopt;
    QStringList parts;
    // Addition binds tighter than <<, so the whole sum goes in as one list element and the
    // separator cannot land inside it.
    parts << (firstRunCompleted ? QStringLiteral("First look finished") : QStringLiteral("First look running")) +
                 QStringLiteral(": ") + QString::number(firstRunScanned) + QStringLiteral(" recording") +
                 (firstRunScanned == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" read");
    if (firstRunAuto > 0) parts << QString::number(firstRunAuto) + QStringLiteral(" merged");
    if (firstRunWouldMerge > 0) parts << QString::number(firstRunWouldMerge) + QStringLiteral(" would merge");
    if (firstRunSuggested > 0) parts << QString::number(firstRunSuggested) + QStringLiteral(" to decide");
    if (firstRunAlreadyMerged > 0) parts << QString::number(firstRunAlreadyMerged) + QStringLiteral(" already merged");
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The time and the trigger are shown as the server sent them, without local formatting. Only the
// time is required; a missing trigger just shortens the line.
std::optional<QString> MeetingEngineStatus::lastRunLine() const {
    if (lastRunAt.isEmpty()) return std::nullopt;
    QString line = QStringLiteral("Last run ") + lastRunAt;
    if (!lastRunTrigger.isEmpty()) line += QStringLiteral(" \u00B7 ") + lastRunTrigger;
    return line;
}
