#pragma once
// The row of status badges a stored meeting carries in the library's lists and in its detail pane:
// NEW, then REVIEWED or how many voices are left to name. Built once from its two values; a change
// builds a new one. With nothing to show it stays hidden, so it takes no room in its row.

#include <QString>
#include <QWidget>
#include <optional>

#include "activity/meetings/library/meeting_status_pill_rules.h"
#include "models/voices/speaker_list_memory.h"

class ControllerModel;

class MeetingStatusPills : public QWidget {
    Q_OBJECT
public:
    MeetingStatusPills(bool isNew, const std::optional<MeetingVoiceTag>& tag, QWidget* parent = nullptr);
    // A library row's pills: what the speaker review says of the session (new in its inbox, and
    // its tag); none at all for a meeting without a session.
    MeetingStatusPills(ControllerModel& model, const QString& sessionId, QWidget* parent = nullptr);

    // The texts shown, left to right.
    QStringList texts() const;
};

// The pills a library row of the meeting with this session id shows (none without a session).
QList<MeetingStatusPill> meetingRowPills(ControllerModel& model, const QString& sessionId);
