#pragma once
// The pieces the meeting library places but does not draw itself, and the places the meeting
// import and merge features fill: each is a std::function, so the library builds and runs while a
// piece is still a stand-in. `meetingLibraryParts()` gives what this build has.

#include <QString>
#include <functional>

class ControllerModel;
class QWidget;

struct MeetingLibraryParts {
    // The "New" and naming-progress pills of the meeting with this session id (never empty).
    std::function<QWidget*(ControllerModel&, const QString& sessionId, QWidget* parent)> statusPills;
    // The month calendar over the library's month, days and day filter.
    std::function<QWidget*(ControllerModel&, QWidget* parent)> monthCalendar;
    // The pane of the open library meeting.
    std::function<QWidget*(ControllerModel&, QWidget* parent)> detailPane;

    // The toolbar's "Import meetings" and suggested-merges buttons; empty: the button does nothing.
    std::function<void()> openImport;
    std::function<void()> openSuggestions;
    // Reloads the merge engine's status each time the library appears; empty: nothing to load.
    std::function<void()> loadEngineStatus;
    // The merge engine's count of suggested merges; empty: 0.
    std::function<qint64()> suggestedMerges;
};

// The pills, calendar and detail pane (with the merged-record card) of this build; the import and
// merge places need the model and the window, so the Meetings feature fills those left empty.
MeetingLibraryParts meetingLibraryParts();
