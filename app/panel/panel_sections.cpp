// The conditions of the optional sections.
#include "panel/panel_sections.h"

// The answer is computed from the model's current values at each call and is not kept, so the
// caller has to ask again after a change.
bool panelSectionShown(PanelSection section, ControllerModel& model) {
    const ServerStatus& status = model.core().status.get();
    switch (section) {
        case PanelSection::morningBriefCard:
            return status.morningBriefSupported;
        case PanelSection::domainsCard:
            // Any gate, the empty one included, means the server has task domains.
            return status.tasksGate.has_value();
        case PanelSection::fencesCard:
            return !model.fences().fenceRecords->isEmpty();
        case PanelSection::doctorCard:
            return !model.core().doctorChecks->isEmpty();
        default:
            return true;
    }
}

// These cases must match those panelSectionShown tests: a section given a condition there but left
// out here would be reported as always standing.
bool panelSectionIsConditional(PanelSection section) {
    switch (section) {
        case PanelSection::morningBriefCard:
        case PanelSection::domainsCard:
        case PanelSection::fencesCard:
        case PanelSection::doctorCard:
            return true;
        default:
            return false;
    }
}
