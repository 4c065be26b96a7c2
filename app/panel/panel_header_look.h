#pragma once
// What the control panel's header shows and allows while foreground work runs: the spinner, and
// the archive button held back so that no second operation starts; refreshing stays possible.

struct PanelHeaderLook {
    bool spinnerShown = false;
    bool archiveEnabled = true;
    bool refreshEnabled = true;

    bool operator==(const PanelHeaderLook&) const = default;
};

inline PanelHeaderLook panelHeaderLook(bool busy) {
    return {busy, !busy, true};
}
