#pragma once
// Which elements the status card shows, in which order and with which texts, computed afresh from
// the server status and the model's capture and meeting-audio state every time the card is drawn.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>

#include "controller/core/doctor_check.h"
#include "models/meetings/meeting_audio_watch.h"
#include "models/meetings/retained_capture.h"
#include "models/status/server_status.h"
#include "panel/widgets/status_card_elements.h"

struct StatusCardInputs {
    ServerStatus status;
    // A foreground operation runs: the card's buttons wait.
    bool busy = false;
    QList<MeetingAudioWatch> meetingAudio;
    bool meetingAlertsOff = false;
    QList<OrphanCapture> recoverableOrphans;
    QList<StrandedCapture> strandedCaptures;
    // A single capture recovery or save runs.
    bool orphanBusy = false;
    // For the times of day in the meeting rows.
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
    // The last Doctor run's checks, which know the coding tools on this computer.
    QList<DoctorCheck> doctorChecks;
};

QList<StatusCardElement> buildStatusCard(const StatusCardInputs& inputs);

// The parts of the card, in card order; each appends its elements (the meeting work's in
// status_card_meetings.h).
namespace status_card_parts {

// Server, ownership, recovery, speech, memory, the optional features and transcription.
void appendServerElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements);
// Coding tools, version, folders and the conditions that lock or need a restart.
void appendToolAndFolderElements(const StatusCardInputs& inputs, QList<StatusCardElement>& elements);

StatusNote note(const QString& text, PanelTone tone, int maxLines = 0, bool selectable = false);

}  // namespace status_card_parts
