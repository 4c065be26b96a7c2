// The status card's meeting elements: live meeting audio, meeting sync with its lines, early sync,
// HQ prefill, saving to the library and the retained captures with their buttons.
#include <algorithm>

#include "models/status/server_state_words.h"
#include "models/text/status_texts.h"
#include "panel/server/status_card.h"
#include "panel/server/status_card_meetings.h"
#include "panel/server/status_labels.h"

namespace status_card_parts {

namespace {

// Builds the meeting part of the card by appending to one shared list, so the order of the calls
// in appendMeetingElements is the order on screen. Each helper decides from the inputs alone
// whether it has something to add; the meeting sync row is added in every case, the other groups
// can be absent. Buttons carry a StatusCardAction instead of a callback, so building the list
// starts no work, and their enabled flags are fixed at build time. An input change therefore shows
// only after the list is built again.
constexpr qsizetype listedSyncMeetings = 4;

void appendMeetingAudio(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    for (const MeetingAudioWatch& watch : inputs.meetingAudio) {
        // The row counts as good only in the state "reaching"; any other state marks it as not
        // good, even when the watch raises no alert and so gets no amber caption below.
        elements.append(StatusRow{watch.rowLabel(inputs.meetingAudio.size(), inputs.zone, inputs.locale),
                                  watch.rowValue(), watch.state == QLatin1String("reaching")});
        if (watch.alert) elements.append(note(watch.panelCaption(inputs.zone, inputs.locale), PanelTone::amber));
    }
    // Switched-off alerts are mentioned only while there is at least one watch, so a card without
    // meeting audio stays free of this row and its button.
    if (inputs.meetingAlertsOff && !inputs.meetingAudio.isEmpty()) {
        elements.append(StatusRow{QStringLiteral("Meeting alerts"), QStringLiteral("Off for Kiv Control"), false});
        // This button is enabled regardless of busy: it opens settings and does not have to wait
        // for a foreground operation.
        elements.append(StatusButtonLine{std::nullopt,
                                         StatusCardButton{QStringLiteral("Notification settings"),
                                                          StatusControlSize::small, true,
                                                          {StatusCardAction::Kind::openNotificationSettings, {}}}});
    }
}

void appendMeetingSync(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    const ServerStatus& status = inputs.status;
    // Read once because it drives three things that must agree: the row's good flag, whether the
    // sync button is enabled and which note closes the group.
    const bool blocking = status.meetingWorkBlockingRestart();
    elements.append(StatusRow{QStringLiteral("Meeting sync"), status.displayedMeetingSync().label, !blocking});
    // mid() accepts a list shorter than the limit: two meetings give two lines and an empty list
    // gives none.
    for (const MeetingSyncRow& row : status.meetingSyncMeetings.mid(0, listedSyncMeetings))
        elements.append(StatusMeetingSyncLine{row.title(inputs.now, inputs.zone, inputs.locale), row.stage(),
                                              row.isWaiting()});
    // The comparison is strict, so exactly four meetings add no note, while six show four lines
    // and "+2 more".
    if (status.meetingSyncMeetings.size() > listedSyncMeetings)
        elements.append(note(QStringLiteral("+") + QString::number(status.meetingSyncMeetings.size() - listedSyncMeetings) +
                                 QStringLiteral(" more"),
                             PanelTone::secondary));
    // The sync runs on the server: without one running it is off, and the card says what to do,
    // rather than refuse with the server's missing settings.
    elements.append(StatusButtonLine{std::nullopt,
                                     StatusCardButton{QStringLiteral("Run sync now"), StatusControlSize::small,
                                                      !inputs.busy && !blocking && status.running,
                                                      {StatusCardAction::Kind::runMeetingSyncNow, {}}}});
    // Blocking work is explained first, even if the server is also stopped. When busy alone
    // disables the button, neither branch applies and no note is added.
    if (blocking) elements.append(note(status_labels::meetingWorkBlockCaption(status), PanelTone::amber));
    else if (!status.running)
        elements.append(note(server_state_words::nothingInstalled(status)
                                 ? QStringLiteral("Install the Kiv server to run meeting sync.")
                                 : QStringLiteral("Start the Kiv server to run meeting sync."),
                             PanelTone::secondary));
}

// The order of the tests is the priority of the states. With unavailable set and three claims
// pending the value is "Unavailable", because the pending count is not reached.
QString earlySyncValue(const ServerStatus& status, bool unavailable, bool lastFailed) {
    if (unavailable)
        return status.earlyMeetingSyncReason == QStringLiteral("sync_script_upgrade_required")
                   ? QStringLiteral("Workspace update required")
                   : QStringLiteral("Unavailable");
    if (!status.earlyMeetingSyncEnabled.value_or(false)) return QStringLiteral("Off");
    // Running or pending work hides an earlier failure in this text, but appendEarlySync still
    // marks the row as not good. A sync in flight with nothing counted yet reads as claiming with
    // 0 pending.
    if (status.earlyMeetingSyncInFlight || status.earlyMeetingSyncPendingCount > 0)
        return QStringLiteral("Claiming") + status_texts::separator +
               QString::number(status.earlyMeetingSyncPendingCount) + QStringLiteral(" pending");
    if (lastFailed) return QStringLiteral("Final sync pending");
    if (status.earlyMeetingSyncLastOutcome == QStringLiteral("finalized")) return QStringLiteral("Final sync verified");
    if (status.earlyMeetingSyncLastOutcome == QStringLiteral("claimed")) return QStringLiteral("Claim verified");
    // Reached when sync is enabled and idle, with no outcome so far or one not named above.
    return QStringLiteral("Ready");
}

void appendEarlySync(const ServerStatus& status, QList<StatusCardElement>& elements) {
    // An absent value and false differ here: absent leaves the whole group out, false shows the
    // row with "Off". The dereference below relies on this check.
    if (!status.earlyMeetingSyncEnabled) return;
    const bool lastFailed = status.earlyMeetingSyncLastOutcome == QStringLiteral("failed");
    // Both halves are needed. If early sync was not requested, or the request is unknown, lacking
    // availability is not reported and the value falls through to the later tests.
    const bool unavailable = status.earlyMeetingSyncRequested.value_or(false) && status.earlyMeetingSyncAvailable == false;
    elements.append(StatusRow{QStringLiteral("Early meeting sync"), earlySyncValue(status, unavailable, lastFailed),
                              *status.earlyMeetingSyncEnabled && !lastFailed && !unavailable});
    // The error text is tied to the failed outcome, so one that accompanies another outcome stays
    // hidden.
    if (lastFailed && status.earlyMeetingSyncLastError)
        elements.append(note(*status.earlyMeetingSyncLastError, PanelTone::amber, 2));
}

void appendHqPrefill(const ServerStatus& status, QList<StatusCardElement>& elements) {
    // Absent means no row at all; the dereferences of this optional below depend on returning
    // here.
    if (!status.progressiveHqEnabled) return;
    elements.append(StatusRow{QStringLiteral("HQ prefill"), status.progressiveHqValue().value_or(QString()),
                              *status.progressiveHqEnabled});
    // Requested but not enabled. A feature that is off without having been requested gets its row
    // and no amber explanation.
    const bool notAdmitted = status.progressiveHqRequested.value_or(false) && !*status.progressiveHqEnabled;
    // Active takes precedence over the refusal note. Enabled but currently inactive matches
    // neither branch and leaves the row on its own.
    if (status.progressiveHqActive) {
        elements.append(note(status_labels::tierName(status.progressiveHqTier) + QStringLiteral(" CPU guardrail") +
                                 status_labels::hqThreadSuffix(status.progressiveHqThreads) +
                                 QStringLiteral(" \u00B7 canonical meeting text is unchanged."),
                             PanelTone::secondary));
    } else if (notAdmitted) {
        elements.append(note(status.progressiveHqReason == QStringLiteral("hq_unavailable")
                                 ? QStringLiteral("Large-v3 HQ is unavailable; live transcription remains unchanged.")
                                 : QStringLiteral("Progressive HQ was not admitted on this server."),
                             PanelTone::amber));
    }
}

void appendLibrarySave(const ServerStatus& status, QList<StatusCardElement>& elements) {
    // Failures alone do not open the group: they retry once something is pending again.
    if (status.meetingFinalizationPending <= 0 && status.meetingFinalizationMalformed <= 0) return;
    // Either count switches the title and the good flag together, so a row titled "Library save"
    // is always a good one.
    const bool recoveryNeeded = status.meetingFinalizationFailed > 0 || status.meetingFinalizationMalformed > 0;
    QString value = QString::number(status.meetingFinalizationPending) + QStringLiteral(" pending");
    // Malformed outranks failed, and failed outranks pending. Three pending with two failed reads
    // "2 retrying"; one malformed entry turns the same row into "Repair required".
    if (status.meetingFinalizationMalformed > 0)
        value = QStringLiteral("Repair required");
    else if (status.meetingFinalizationFailed > 0)
        value = QString::number(status.meetingFinalizationFailed) + QStringLiteral(" retrying");
    elements.append(StatusRow{recoveryNeeded ? QStringLiteral("Finalization recovery") : QStringLiteral("Library save"),
                              value, !recoveryNeeded});
    if (status.meetingFinalizationLastError)
        elements.append(note(*status.meetingFinalizationLastError, PanelTone::amber, 2));
}

StatusCaptureList recoverableList(const StatusCardInputs& inputs) {
    // Either flag disables every button of this list, so a second recovery cannot be started from
    // the card while one is running.
    const bool actionsFree = !inputs.busy && !inputs.orphanBusy;
    StatusCaptureList list;
    list.labelTone = PanelTone::secondary;
    // Offered from two captures on, since a single one has its own Recover button. The action is a
    // confirm kind and carries no session, unlike the per-line action.
    if (inputs.recoverableOrphans.size() >= 2)
        list.allButton = StatusCardButton{QStringLiteral("Recover all"), StatusControlSize::small, actionsFree,
                                          {StatusCardAction::Kind::confirmRecoverAllOrphans, {}}};
    // A capture already being recovered disables only its own button; the session id in the action
    // tells which capture was pressed.
    for (const OrphanCapture& capture : inputs.recoverableOrphans)
        list.lines.append(StatusCaptureLine{
            capture.label(), StatusCardButton{QStringLiteral("Recover"), StatusControlSize::mini,
                                              actionsFree && !capture.recovering,
                                              {StatusCardAction::Kind::recoverOrphan, capture.sessionId}}});
    return list;
}

StatusCaptureList strandedList(const StatusCardInputs& inputs) {
    const bool actionsFree = !inputs.busy && !inputs.orphanBusy;
    StatusCaptureList list;
    list.labelTone = PanelTone::tertiary;
    // Counts the captures that can be saved, not the whole list: three stranded captures of which
    // one has canSave set give no "Save all".
    const auto saveable = std::count_if(inputs.strandedCaptures.cbegin(), inputs.strandedCaptures.cend(),
                                        [](const StrandedCapture& capture) { return capture.canSave; });
    if (saveable >= 2)
        list.allButton = StatusCardButton{QStringLiteral("Save all"), StatusControlSize::small, actionsFree,
                                          {StatusCardAction::Kind::confirmSaveAllStranded, {}}};
    for (const StrandedCapture& capture : inputs.strandedCaptures) {
        // The line starts without a button and keeps it that way if the capture cannot be saved,
        // so the capture stays visible.
        StatusCaptureLine line{capture.label(), std::nullopt};
        if (capture.canSave)
            line.button = StatusCardButton{QStringLiteral("Save"), StatusControlSize::mini, actionsFree,
                                           {StatusCardAction::Kind::saveStranded, capture.sessionId}};
        list.lines.append(line);
    }
    return list;
}

void appendRetainedCaptures(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    // Any one of the three sources opens the group. With two unsaved captures and both lists
    // empty, the row and the amber note appear without any capture lines.
    if (inputs.status.unsavedCaptures <= 0 && inputs.recoverableOrphans.isEmpty() && inputs.strandedCaptures.isEmpty())
        return;
    elements.append(StatusRow{QStringLiteral("Retained captures"),
                              status_labels::unsavedCapturesLabel(inputs.status, inputs.recoverableOrphans.size(),
                                                                  inputs.strandedCaptures.size()),
                              false});
    elements.append(note(QStringLiteral("Retained captures on this computer. Save available transcripts or recover "
                                        "quarantined audio before retention expires."),
                         PanelTone::amber, 3));
    if (!inputs.recoverableOrphans.isEmpty()) elements.append(recoverableList(inputs));
    // The explanation belongs to the stranded list and is added just before it, so it does not
    // appear when only recoverable captures exist.
    if (!inputs.strandedCaptures.isEmpty()) {
        elements.append(note(QStringLiteral("A retained server session does not mean the phone has a pending meeting. "
                                            "Save is available only when a transcript exists."),
                             PanelTone::secondary));
        elements.append(strandedList(inputs));
    }
}

}  // namespace

// The caller's list is extended, never cleared, so elements from other parts of the card stay in
// front. Reordering these calls reorders the card.
void appendMeetingElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    appendMeetingAudio(inputs, elements);
    appendMeetingSync(inputs, elements);
    appendEarlySync(inputs.status, elements);
    appendHqPrefill(inputs.status, elements);
    appendLibrarySave(inputs.status, elements);
    appendRetainedCaptures(inputs, elements);
}

}  // namespace status_card_parts
