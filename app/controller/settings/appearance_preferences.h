#pragma once
// The user's display preferences that the model keeps and stores: so far the clock style of
// meeting times.

#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "models/time/clock_style.h"

class AppearancePreferences final : public ModelState {
public:
    // Reads the stored clock style.
    explicit AppearancePreferences(const ControllerServices& services, QObject* parent = nullptr);

    Published<ClockStyle> clockStyle;

    // Keeps and stores the style; choosing the current one stores nothing.
    void setClockStyle(ClockStyle style);

private:
    const ControllerServices& services_;
};
