#pragma once
// The card at the foot of the import pane that says how Kiv merges on this machine: the engine's
// mode and health lines, the mode switch behind a confirmation laid over the pane (the
// confirmation carries the armed mode, since closing it disarms the model first), and the undo of
// all merges after a preview. It follows the model and is drawn afresh on each change.

#include <optional>

#include "activity/meetings/merge/merge_card.h"
#include "models/meetings/merge_route_state.h"

class ControllerModel;
class KivConfirm;

class MeetingEngineStatusRow final : public MergeCard {
    Q_OBJECT
public:
    // The mode dialog covers `dialogHost`.
    MeetingEngineStatusRow(ControllerModel& model, QWidget* dialogHost, QWidget* parent = nullptr);

    void render();
    KivConfirm* modeDialog() const { return dialog_; }

private:
    void addModeSwitch();
    void addRevertAll();
    void followPendingMode();

    ControllerModel& model_;
    KivConfirm* dialog_;
    // The mode whose dialog this row put up; none while it shows no dialog of its own.
    std::optional<MeetingEngineMode> dialogMode_;
};
