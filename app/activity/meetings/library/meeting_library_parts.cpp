// The meeting library's parts in this build.
#include "activity/meetings/library/meeting_library_parts.h"

#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/meetings/library/meeting_month_calendar.h"
#include "activity/meetings/library/meeting_status_pills.h"
#include "activity/meetings/merge/merged_record_card.h"
#include "activity/meetings/merge/merged_record_rules.h"

// Supplies factories that build the status pills, the month calendar and the detail pane when the
// library asks for them, each under the parent passed in. The four callbacks for import,
// suggestions and the merge engine stay empty for the caller to fill.
MeetingLibraryParts meetingLibraryParts() {
    MeetingLibraryParts parts;
    parts.statusPills = [](ControllerModel& model, const QString& sessionId, QWidget* parent) -> QWidget* {
        return new MeetingStatusPills(model, sessionId, parent);
    };
    parts.monthCalendar = [](ControllerModel& model, QWidget* parent) -> QWidget* {
        return new MeetingMonthCalendar(model, parent);
    };
    parts.detailPane = [](ControllerModel& model, QWidget* parent) -> QWidget* {
        auto* pane = new MeetingDetailPane(model, parent);
        pane->setMergedRecordActions([](ControllerModel& model, const LibraryMeeting& row,
                                        MeetingDetailPane::SourceHandler onOpenSource, QWidget* parent) -> QWidget* {
            // A row that mergedRecordCardShown turns down yields null, so the pane gets no widget
            // at all instead of an empty card.
            if (!mergedRecordCardShown(row)) return nullptr;
            return new MergedRecordActions(model, row, std::move(onOpenSource), parent);
        });
        return pane;
    };
    return parts;
}
