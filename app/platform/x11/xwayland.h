#pragma once
// Whether the X server is XWayland, whose clients see only what the Wayland compositor passes
// them: no keys while none of their windows has the focus, no press on the compositor's own
// surfaces.

#include <xcb/xcb.h>

// XWayland names its outputs XWAYLAND0, XWAYLAND1..., and from release 23.1 also has an extension
// of that name (Debian 12's 22.1 has only the outputs). Call after the application object exists.
bool isXWayland(xcb_connection_t* connection);
