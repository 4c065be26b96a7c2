#pragma once
// What the user has opened, selected, typed or toggled in one Activity window. A new window starts
// from these initial values and its state goes away with it; everything that comes from the
// helper lives in the model instead. The features' own fields sit in structs of their own, which
// the window keeps for them.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

#include "activity/activity_tabs.h"
#include "models/status/activity_section.h"

// The held-voice naming flow's typed names, listening positions and sheet flags.
struct HeldNamingWindowState {
    QString addVoiceName;
    // Per meeting session id, the held sample being listened to; a missing key counts as 0.
    QMap<QString, int> heldSampleCursor;
    // Per held-voice group key, the member being listened to.
    QMap<QString, int> heldGroupCursor;
    QString heldGroupName;
    std::optional<QString> confirmingHeldDiscard;
    bool heldNamingHistoryOpen = false;
    bool heldNamingResultOpen = false;
    // The batch whose label undo waits for confirmation.
    std::optional<QString> heldNamingUndoHandle;
};

struct VoiceDirectoryWindowState {
    QString voiceSearch;
    VoiceDirectorySort voiceSort = VoiceDirectorySort::attention;
};

// The task capture row, the detail sheet and the schedule popover.
struct TaskWindowState {
    QString taskCapture;
    QString taskDomain = QStringLiteral("loam");
    // The id of the task whose detail sheet is open; the sheet keeps its own copy of the row.
    std::optional<QString> taskDetailID;
    QString taskDetailDraft;
    QString taskDoneWhenDraft;
    bool taskDetailBusy = false;
    // Empty means no error.
    QString taskDetailError;
    QDateTime taskRunAt;
    std::optional<QString> schedulePopoverID;
    bool taskBusy = false;
};

struct ActivityWindowState {
    // The moment the window was built seeds the schedule popover's time.
    explicit ActivityWindowState(QDateTime builtAt = {}) { tasks.taskRunAt = std::move(builtAt); }

    QString chatQuery;
    int chatMatchCursor = 0;
    // None shows the Activity home.
    std::optional<ActivitySection> section;
    std::optional<QString> selectedTurnID;
    std::optional<QString> selectedArchiveDate;
    std::optional<int> selectedArchiveChat;
    std::optional<QString> selectedSpeakerSessionID;
    std::optional<QString> selectedVoiceName;
    // The voice whose detail a speaker review was opened from; Back from the review returns to it.
    std::optional<QString> voiceParentName;
    SpeakerSubview speakerSubview = SpeakerSubview::meetings;
    MessagesSubview messagesSubview = MessagesSubview::recent;
    MemoriesSubview memoriesSubview = MemoriesSubview::allMemories;
    std::optional<QString> selectedLearningID;
    std::optional<QString> selectedGraphEntityID;
    HeldNamingWindowState heldNaming;
    VoiceDirectoryWindowState voiceDirectory;
    std::optional<QString> selectedContextID;
    std::optional<QString> selectedLibraryRecordID;
    std::optional<QString> selectedSessionID;
    TaskWindowState tasks;
    // The home cards have played their entrance.
    bool painted = false;
    std::optional<ActivitySection> hoveredSection;
};
