#pragma once
// A tray the test starts and stops, in place of the desktop's.

#include "panel/tray_presence.h"

class SwitchedTray final : public TrayPresence {
public:
    bool available() const override { return present_; }
    void set(bool present) {
        present_ = present;
        emit changed();
    }

private:
    bool present_ = false;
};
