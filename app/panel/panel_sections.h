#pragma once
// The sections of the control panel's column, in the order they stand, and which of them appear
// only when the server or the model has something for them.

#include "controller/controller_model.h"

enum class PanelSection {
    header,
    updateRow,
    noticeBanner,
    activityLauncher,
    statusCard,
    controls,
    morningBriefCard,
    domainsCard,
    fencesCard,
    doctorCard,
    utilities,
    footer,
};

// False for a section that stands in the column only under a condition that does not hold now.
// Every other section is always placed (and may still decide itself to show nothing).
bool panelSectionShown(PanelSection section, ControllerModel& model);
// The sections whose presence depends on the model.
bool panelSectionIsConditional(PanelSection section);
