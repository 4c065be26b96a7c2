// Loading and storing the clock style.
#include "controller/settings/appearance_preferences.h"

AppearancePreferences::AppearancePreferences(const ControllerServices& services, QObject* parent)
    : ModelState(parent),
      clockStyle(*this, clock_style::load(services.preferences.stringValue(clock_style::defaultsKey))),
      services_(services) {}

void AppearancePreferences::setClockStyle(ClockStyle style) {
    if (style == clockStyle.get()) return;
    clockStyle.set(style);
    services_.preferences.setString(clock_style::defaultsKey, clock_style::rawValue(style));
}
