// The Wayland platform places no window itself; X11 and the offscreen platform take the places
// the application gives.
#include <QGuiApplication>

#include "platform/windows/window_stacking.h"

bool desktopPlacesWindowsItself() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
