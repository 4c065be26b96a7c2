// The merge engine row's decisions.
#include "activity/meetings/merge/merge_engine_rules.h"

// Turns the engine's status and the revert state into plain values for the cards to draw, touching
// neither model nor widgets. The mode rules pick the mode on offer and the texts that confirm it;
// the revert rules pick the undo-all block, its note and whether Cancel can be pressed.
EngineModeSwitchLook engineModeSwitchLook(const MeetingEngineStatus& status, bool engineBusy) {
    EngineModeSwitchLook look;
    look.shown = status.isPipelineMac && !status.routeAbsent && status.modeKnown();
    // With no mode the other fields keep their defaults, and the dereferences below are not
    // reached.
    if (!status.mode) return look;
    look.title = meeting_engine_mode::switchTitle(*status.mode).value_or(QString());
    const bool advising = status.mode == MeetingEngineMode::advise;
    // The button offers a change of mode: advise arms apply, any other mode arms advise. This is
    // filled in even when busy, though the spinner is then shown in place of the button.
    look.arms = advising ? MeetingEngineMode::apply : MeetingEngineMode::advise;
    if (engineBusy)
        look.control = EngineModeSwitchLook::Control::spinner;
    else
        look.control = advising ? EngineModeSwitchLook::Control::mergeIntoMeetings
                                : EngineModeSwitchLook::Control::suggestOnly;
    look.readReport = advising && status.firstRunLine().has_value();
    return look;
}

EngineModeDialog engineModeDialog(MeetingEngineMode pending) {
    if (pending == MeetingEngineMode::apply)
        return {QStringLiteral("Let Kiv merge into your meetings?"),
                QStringLiteral("Kiv writes merged scribes into your operations tree. Each original is copied to the "
                               "archive first and every merge can be undone. Your pipeline stops blending G2 "
                               "recordings while this is on."),
                QStringLiteral("Merge into my meetings")};
    return {QStringLiteral("Go back to suggesting only?"),
            QStringLiteral("Kiv stops writing into your operations tree. Merges already made stay where they are, and "
                           "each one can still be undone."),
            QStringLiteral("Suggest only")};
}

EngineRevertSlot engineRevertSlot(bool canRevertAllMerges, const std::optional<MergeRevertPreview>& preview) {
    if (!canRevertAllMerges) return EngineRevertSlot::hidden;
    // A preview that is not for all merges leaves the plain button standing.
    return preview && preview->isAll() ? EngineRevertSlot::preview : EngineRevertSlot::undoAllButton;
}

bool engineRevertNoteShown(const std::optional<QString>& note, const std::optional<MergeRevertPreview>& preview) {
    return note.has_value() && !preview.has_value();
}

bool mergeRevertCancelEnabled(bool revertBusy) { return !revertBusy; }
