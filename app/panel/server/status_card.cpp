// The status card's elements: the server and feature rows first, then the meeting work, then the
// tools, version and folders.
#include "models/text/desktop_words.h"
#include "panel/server/status_card.h"

#include "models/status/server_state_words.h"
#include "models/text/status_texts.h"
#include "panel/server/agent_cli_labels.h"
#include "panel/server/context_labels.h"
#include "panel/server/status_card_meetings.h"
#include "panel/server/status_labels.h"

namespace status_card_parts {

namespace {

// Builds the status card as a flat list of rows, notes, buttons and alerts, in the order they are
// to appear. buildStatusCard passes one list through three append functions, and each adds to its
// end, so the order of calls and of statements is the layout. Everything is worked out from the
// inputs, with no state kept between builds. Most optional values are tested for presence before
// they are read, and an absent one usually drops its row or gives a fallback text.
void appendMemoryGroup(const ServerStatus& status, QList<StatusCardElement>& elements) {
    const bool bothReady = status.memoryAvailable.value_or(false) && status.threadsAvailable.value_or(false);
    // The row is good only with both halves ready. With one half missing, the label names it and
    // the amber hint below is added.
    elements.append(StatusRow{QStringLiteral("Memory & Threads"), status_labels::contextBrowserLabel(status), bothReady});
    if (!bothReady) {
        StatusNote hint = note(status_labels::contextBrowserHint(status), PanelTone::amber);
        hint.wrapsToTrailingEdge = true;
        elements.append(hint);
    }
    const status_labels::ContextDetail detail = status_labels::contextDetail(status);
    if (detail.rootLine) {
        // Limited to one line and selectable. Eliding in the middle keeps both the start of the
        // path and its last folder visible when it is too long.
        StatusNote root = note(*detail.rootLine, PanelTone::secondary, 1, true);
        root.elidesInMiddle = true;
        elements.append(root);
    }
    if (detail.bridgeLine) {
        StatusNote bridge = note(*detail.bridgeLine, PanelTone::amber);
        bridge.wrapsToTrailingEdge = true;
        elements.append(bridge);
    }
}

// The rows of the optional features: each shows only when the server supports it and reports
// whether it is on.
void appendFeatureRows(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    const ServerStatus& status = inputs.status;
    // The enabled fields are optional, so this condition asks whether a value was reported, not
    // whether it is on. A feature reported as off still gets its row, reading "Off"; the value
    // itself is read on the next line. The blocks below follow the same pattern.
    if (status.backgroundJobsSupported && status.backgroundJobsEnabled) {
        const bool on = *status.backgroundJobsEnabled;
        elements.append(StatusRow{QStringLiteral("Background jobs"), on ? QStringLiteral("Allowed") : QStringLiteral("Off"), on});
    }
    if (status.meetingPreviewSupported && status.meetingPreviewEnabled) {
        const bool on = *status.meetingPreviewEnabled;
        elements.append(StatusRow{QStringLiteral("Meeting preview"),
                                  on ? QStringLiteral("Turbo \u00B7 On") : QStringLiteral("Off"), on});
    }
    if (status.threadAttachSupported && status.threadAttachEnabled) {
        const bool on = *status.threadAttachEnabled;
        QString value = QStringLiteral("Off");
        // With providers reported, their names stand in for "On"; when the feature is off they are
        // left out.
        if (on)
            value = status.threadAttachProviders.isEmpty() ? QStringLiteral("On")
                                                           : status.threadAttachProviders.join(status_texts::separator);
        elements.append(StatusRow{QStringLiteral("Continue threads"), value, on});
    }
    if (status.videoUploadV2Supported && status.videoUploadV2Enabled) {
        const bool on = *status.videoUploadV2Enabled;
        // Uploads in progress take over the text: one receiving and one finalizing give "2
        // active", whether the feature is on or off. The row then does not count as good, because
        // that needs the feature on and nothing active.
        const qint64 active = status.videoUploadV2Receiving + status.videoUploadV2Finalizing;
        QString value = on ? QStringLiteral("Resumable \u00B7 On") : QStringLiteral("Off");
        if (active > 0) value = QString::number(active) + QStringLiteral(" active");
        elements.append(StatusRow{QStringLiteral("Video uploads"), value, on && active == 0});
        // Offered for uploads still being received; one that is merely finalizing raises the
        // active count but brings no button. The button asks for a confirmation and is disabled
        // while another operation runs.
        if (status.videoUploadV2Receiving > 0)
            elements.append(StatusButtonLine{
                QStringLiteral("Sideload or a killed upload can sit here for 4 hours and block Repair."),
                StatusCardButton{QStringLiteral("Clear stranded"), StatusControlSize::regular, !inputs.busy,
                                 {StatusCardAction::Kind::confirmClearStrandedVideoUploads, {}}}});
        if (status.videoUploadV2Unacknowledged > 0)
            elements.append(note(QString::number(status.videoUploadV2Unacknowledged) +
                                     QStringLiteral(" completed video receipt(s) await companion acknowledgment."),
                                 PanelTone::amber));
    }
    if (status.idleMetalHqSupported && status.idleMetalHqEnabled) {
        const bool on = *status.idleMetalHqEnabled;
        QString value = QStringLiteral("On \u00B7 preemptible");
        // Both texts mean the feature is off; "Force CPU" needs the server to have reported that
        // setting as true, and an unreported one reads as plain off.
        if (!on) value = status.idleMetalHqForceCpu.value_or(false) ? QStringLiteral("Force CPU") : QStringLiteral("Off \u00B7 CPU");
        elements.append(StatusRow{desktop_words::idleGpuHq, value, on});
    }
    if (status.adaptiveAudioCleanupSupported && status.adaptiveAudioCleanupEnabled) {
        // Raw replay is a valid choice, not a fault: the row is good either way.
        elements.append(StatusRow{QStringLiteral("Audio cleanup"),
                                  *status.adaptiveAudioCleanupEnabled ? QStringLiteral("Adaptive replay")
                                                                      : QStringLiteral("Raw replay"),
                                  true});
    }
}

void appendTranscriptionGroup(const ServerStatus& status, QList<StatusCardElement>& elements) {
    // Without any of the three models there is nothing to describe, so the tier row and the
    // vocabulary note are dropped as well.
    if (!status.livePreviewModel && !status.liveCommitModel && !status.hqPolishModel) return;
    // The tier is good only when it is not degraded and Whisper is ready. A tier that is not
    // degraded while Whisper is not ready therefore shows as not good, but without the reason
    // note, which belongs to degradation alone.
    if (status.transcriptionEffectiveTier) {
        elements.append(StatusRow{QStringLiteral("Transcription tier"),
                                  status_labels::transcriptionTierLabel(status.transcriptionRequestedTier,
                                                                        *status.transcriptionEffectiveTier,
                                                                        status.transcriptionTierDegraded),
                                  !status.transcriptionTierDegraded && status.whisperReady});
        if (status.transcriptionTierDegraded)
            elements.append(note(status_labels::transcriptionTierReason(status), PanelTone::amber));
    }
    // Preview and polish have readiness flags of their own, and an unreported flag counts as not
    // ready. The commit row between them goes by whisperReady instead.
    if (status.livePreviewModel)
        elements.append(StatusRow{QStringLiteral("Preview, while dictating"),
                                  status_labels::transcriptionModelLabel(status.livePreviewModel,
                                                                         status.livePreviewDegraded),
                                  status.livePreviewReady.value_or(false)});
    if (status.liveCommitModel)
        elements.append(StatusRow{QStringLiteral("Commit, live meeting"),
                                  status_labels::transcriptionModelLabel(status.liveCommitModel), status.whisperReady});
    if (status.hqPolishModel)
        elements.append(StatusRow{QStringLiteral("Polish, on save"),
                                  status_labels::transcriptionModelLabel(status.hqPolishModel),
                                  status.hqPolishReady.value_or(false)});
    if (status.transcriptionVocabularyTerms == 0)
        elements.append(note(QStringLiteral("Add names and specialist terms in the setup wizard to improve accuracy."),
                             PanelTone::amber));
}

QString versionValue(const ServerStatus& status) {
    // Checked first, so a server managed in place never shows a number, even if it reports one.
    if (status.runtimeState == QLatin1String("managedInPlace")) return QStringLiteral("Self-managed");
    // The reported version comes first, then the installed one, then the words. With version
    // absent and installedVersion "2.1", the row reads "2.1".
    return status.version.value_or(status.installedVersion.value_or(QStringLiteral("Not installed")));
}

StatusFolderRow meetingsLibraryRow(const ServerStatus& status) {
    StatusFolderRow row{QStringLiteral("Meetings library"),
                        status.operationsDirectory.value_or(QStringLiteral("Not set (standalone recordings)")),
                        std::nullopt};
    // The layout and count describe the library folder, so without one the detail stays empty and
    // the row shows just the fallback text.
    if (status.operationsDirectory) {
        // Anything but "direct" reads as several folders. A direct library with 3 meetings gives
        // "One folder", the separator and "3 meeting(s)".
        const QString layout = status.meetingLibraryLayout == QLatin1String("direct") ? QStringLiteral("One folder")
                                                                                       : QStringLiteral("Multiple folders");
        row.detail = layout + status_texts::separator + QString::number(status.meetingLibraryCount) +
                     QStringLiteral(" meeting(s)");
    }
    return row;
}

}  // namespace

StatusNote note(const QString& text, PanelTone tone, int maxLines, bool selectable) {
    // The two layout flags, wrapsToTrailingEdge and elidesInMiddle, are not parameters; callers
    // set them on the returned note before appending it, since the list holds the elements by
    // value.
    StatusNote made;
    made.text = text;
    made.tone = tone;
    made.maxLines = maxLines;
    made.selectable = selectable;
    return made;
}

void appendServerElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    const ServerStatus& status = inputs.status;
    // Just "managedHealthy" counts as good here; other states, "managedInPlace" among them, still
    // get their label.
    elements.append(StatusRow{QStringLiteral("Server"), status_labels::runtimeLabel(status),
                              status.runtimeState == QLatin1String("managedHealthy")});
    elements.append(StatusRow{QStringLiteral("Ownership"), status_labels::ownershipLabel(status), status.ownershipVerified});
    elements.append(StatusRow{QStringLiteral("Recovery"),
                              server_state_words::recoveryLabel(status),
                              status.recoveryInstalled && status.recoveryLoaded && !status.recoveryCannotRun});
    // Limited to a recovery job that is loaded and yet cannot run. The reason is an optional text,
    // so this test also guards the read below. Up to four lines and selectable, as the reason can
    // be long and worth copying.
    if (status.recoveryLoaded && status.recoveryCannotRun)
        elements.append(note(QStringLiteral("The minute's recovery check cannot run: ") + *status.recoveryCannotRun +
                                 QStringLiteral(". Choose Repair Managed Runtime below."),
                             PanelTone::amber, 4, true));
    elements.append(StatusRow{QStringLiteral("Local Whisper"), status_labels::whisperLabel(status), status.whisperReady});
    if (status.contextBrowserSupported) appendMemoryGroup(status, elements);
    appendFeatureRows(inputs, elements);
    // The error is shown only while Whisper is not ready, so one still present in the status after
    // it became ready is not displayed. An empty text is skipped to avoid a blank note.
    if (!status.whisperReady && status.whisperError && !status.whisperError->isEmpty())
        elements.append(note(*status.whisperError, PanelTone::amber, 2, true));
    appendTranscriptionGroup(status, elements);
}

void appendToolAndFolderElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements) {
    const ServerStatus& status = inputs.status;
    // Readiness comes from the server's report alone. The Doctor's findings, read next, go into
    // the summary and the detail but cannot make the row good.
    const bool allReady = status_labels::agentCliAllReady(status);
    const auto local = status_labels::LocalAgentClis::fromDoctor(inputs.doctorChecks);
    elements.append(StatusRow{QStringLiteral("Agent CLIs"), status_labels::agentCliSummary(status, local), allReady});
    // The same detail note is quiet when all tools are ready and amber when something needs
    // attention; with nothing to say, no note is added.
    if (const std::optional<QString> detail = status_labels::agentCliDetail(status, local))
        elements.append(note(*detail, allReady ? PanelTone::secondary : PanelTone::amber, 2, true));
    elements.append(StatusRow{QStringLiteral("Cursor CLI"), status_labels::cursorLabel(status), status.cursorReady});
    // This row has no bad form: unless Ollama is reported ready with a model name that is not
    // empty, it is left out.
    if (status.ollamaReady.value_or(false) && status.ollamaModel && !status.ollamaModel->isEmpty())
        elements.append(StatusRow{QStringLiteral("Ollama"), *status.ollamaModel, true});
    // Good while the version shown is the one the installed server runs: a stopped server's is only
    // the version on disk, and what answers in a conflict is another program.
    elements.append(StatusRow{QStringLiteral("Version"), versionValue(status),
                              (status.installed && status.version && !status.ownerConflict) ||
                                  status.runtimeState == QLatin1String("managedInPlace")});
    elements.append(StatusDivider{});

    elements.append(StatusFolderRow{QStringLiteral("Work folder"),
                                    status.workDirectory.value_or(QStringLiteral("Default Kiv context")), std::nullopt});
    // Sits directly under the work folder row because it qualifies it: the folder has been saved,
    // but a restart is still pending.
    if (status.workDirectoryPending)
        elements.append(StatusAlertLine{QStringLiteral("Saved to the ") + desktop_words::loginService + QStringLiteral(" \u00B7 pending a safe server restart"),
                                        QStringLiteral("clock.badge.exclamationmark"), PanelTone::amber});
    elements.append(meetingsLibraryRow(status));
    if (status.meetingLibraryWarning)
        elements.append(StatusAlertLine{*status.meetingLibraryWarning, QStringLiteral("exclamationmark.triangle.fill"),
                                        PanelTone::amber});
    // Both counts must be reported before they are read and added. Two jobs and no recording give
    // "2 job(s), 0 recording(s) active."; with both at zero there is no line.
    if (status.activeJobs && status.activeTranscriptionSessions &&
        *status.activeJobs + *status.activeTranscriptionSessions > 0)
        elements.append(StatusAlertLine{QString::number(*status.activeJobs) + QStringLiteral(" job(s), ") +
                                            QString::number(*status.activeTranscriptionSessions) +
                                            QStringLiteral(" recording(s) active. Restart is locked."),
                                        QStringLiteral("lock.fill"), PanelTone::amber});
    // One pending flag has two readings. While the app is busy, the change is under way and the
    // line is amber; when it is not, the change was left unfinished and the red line points to
    // Repair.
    if (status.transactionPending) {
        if (inputs.busy)
            elements.append(StatusAlertLine{QStringLiteral("Server change in progress \u00B7 recovery is armed"),
                                            QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"), PanelTone::amber});
        else
            elements.append(StatusAlertLine{QStringLiteral("An interrupted server change needs Repair."),
                                            QStringLiteral("wrench.and.screwdriver.fill"), PanelTone::red});
    }
}

}  // namespace status_card_parts

// The meeting elements go in the middle, and the tools and folders come last, so that the divider
// and the folder rows close the card along with any alerts about them.
QList<StatusCardElement> buildStatusCard(const StatusCardInputs& inputs) {
    QList<StatusCardElement> elements;
    status_card_parts::appendServerElements(inputs, elements);
    status_card_parts::appendMeetingElements(inputs, elements);
    status_card_parts::appendToolAndFolderElements(inputs, elements);
    return elements;
}
