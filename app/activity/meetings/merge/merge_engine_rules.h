#pragma once
// What the merge engine row decides from the model: whether the mode switch shows and what it
// offers, the mode dialog's texts for the armed mode, and which undo-all block stands.

#include <QString>
#include <optional>

#include "models/meetings/meeting_engine_status.h"
#include "models/meetings/merge_action.h"

struct EngineModeSwitchLook {
    enum class Control { spinner, mergeIntoMeetings, suggestOnly };
    // A pipeline Mac whose server has the route and reported a mode.
    bool shown = false;
    QString title;
    Control control = Control::suggestOnly;
    // The mode the button arms.
    MeetingEngineMode arms = MeetingEngineMode::advise;
    // "Read the report first": suggesting only, with a first-look line.
    bool readReport = false;

    bool operator==(const EngineModeSwitchLook&) const = default;
};
EngineModeSwitchLook engineModeSwitchLook(const MeetingEngineStatus& status, bool engineBusy);

struct EngineModeDialog {
    QString title;
    QString message;
    QString confirmLabel;

    bool operator==(const EngineModeDialog&) const = default;
};
EngineModeDialog engineModeDialog(MeetingEngineMode pending);

enum class EngineRevertSlot { hidden, undoAllButton, preview };
EngineRevertSlot engineRevertSlot(bool canRevertAllMerges, const std::optional<MergeRevertPreview>& preview);
// The note under the undo-all block shows only while no preview of any kind is open.
bool engineRevertNoteShown(const std::optional<QString>& note, const std::optional<MergeRevertPreview>& preview);
// "Cancel" beside a preview: the undo already sent cannot be called back, so not while it runs.
bool mergeRevertCancelEnabled(bool revertBusy);
