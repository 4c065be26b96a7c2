#pragma once
// The colour roles of the control panel's texts: the primary and secondary text of the platform,
// a fainter tertiary, amber for warnings and hints that ask the user to act, green for a good state
// and red for a state that needs Repair.

enum class PanelTone { primary, secondary, tertiary, amber, green, red };
