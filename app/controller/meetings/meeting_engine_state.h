#pragma once
// The merge engine's last known status and its mode change. A change is two steps: the view arms
// the wanted mode and asks the user; only the confirmation sends it, and every close of the
// confirmation disarms it. Overlapping calls all write, in the order they finish.

#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/counted_flag.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/helper_task.h"
#include "controller/core/model_state.h"
#include "models/meetings/meeting_engine_status.h"

class MeetingEngineState final : public ModelState {
public:
    explicit MeetingEngineState(const ControllerServices& services, QObject* parent = nullptr);

    // Replaced as a whole by every status reply that was not refused; empty until the first.
    Published<MeetingEngineStatus> meetingEngineStatus{*this, MeetingEngineStatus()};
    // While a mode change and the status reload after it run.
    Published<bool> meetingEngineBusy{*this, false};
    // The last engine call's failure or refusal; none after a status reply that was not refused.
    Published<std::optional<QString>> meetingEngineError{*this, std::nullopt};
    // The mode awaiting the user's confirmation: never "imports", never the engine's own mode.
    Published<std::optional<MeetingEngineMode>> pendingEngineMode{*this, std::nullopt};

    // "meeting-engine-status" (90 s). A refused reply keeps the status and shows its message;
    // every other reply replaces the status and clears the error; a failure keeps the status.
    void loadMeetingEngineStatus(std::function<void()> done = {}, HelperTask task = {});
    // Arms the mode only when the engine's mode is known, differs from it and it is not "imports".
    void armEngineMode(MeetingEngineMode mode);
    void cancelEngineMode();
    // "meeting-engine-mode --mode <raw>" (45 s), then the status reload, whatever the answer.
    // Leaves the armed mode alone: the confirmation's close has already disarmed it.
    void setEngineMode(MeetingEngineMode mode, std::function<void()> done = {});

private:
    const ControllerServices& services_;
    CountedFlag engineBusy_{meetingEngineBusy};
    HelperCallGroup calls_;
};
