#pragma once
// Between the model and the status card and server controls: what the two descriptions are built
// from, read from the model now, and what their buttons do to it. A disruptive action is not run
// here; the confirmation to ask for is returned instead.

#include <optional>

#include "controller/controller_model.h"
#include "panel/state/panel_confirmation.h"
#include "panel/server/server_controls.h"
#include "panel/server/status_card.h"

namespace server_status_section {

StatusCardInputs statusCardInputs(ControllerModel& model);
ServerControlsInputs serverControlsInputs(ControllerModel& model);

std::optional<PanelConfirmation> run(ControllerModel& model, const StatusCardAction& action);
std::optional<PanelConfirmation> run(ControllerModel& model, ServerControlAction action);

}  // namespace server_status_section
