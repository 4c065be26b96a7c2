#pragma once
// The two warning colours of the Tasks views, fixed sRGB values in both appearances: the
// platform's orange (a missing finish line) and its standard red (failed tasks, a sheet error).

#include "design/look/kiv_palette.h"

inline constexpr KivColor taskOrange{KivRgba{1.0, 0.584, 0.0}};
inline constexpr KivColor taskRed{KivRgba{1.0, 0.231, 0.188}};
