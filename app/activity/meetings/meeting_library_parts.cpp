// The meeting library's parts in this build.
#include "activity/meetings/meeting_library_parts.h"

#include "activity/meetings/meeting_detail_pane.h"
#include "activity/meetings/meeting_month_calendar.h"
#include "activity/meetings/meeting_status_pills.h"

// Fills only the three widget factories. The openers and the merge engine's places stay unset, and
// MeetingsFeature supplies them later. Each call makes a new widget for the given parent; with a
// null parent the caller has to own it.
MeetingLibraryParts meetingLibraryParts() {
    MeetingLibraryParts parts;
    parts.statusPills = [](ControllerModel& model, const QString& sessionId, QWidget* parent) -> QWidget* {
        return new MeetingStatusPills(model, sessionId, parent);
    };
    parts.monthCalendar = [](ControllerModel& model, QWidget* parent) -> QWidget* {
        return new MeetingMonthCalendar(model, parent);
    };
    parts.detailPane = [](ControllerModel& model, QWidget* parent) -> QWidget* {
        return new MeetingDetailPane(model, parent);
    };
    return parts;
}
