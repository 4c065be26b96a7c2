#pragma once

#include "models/status/server_status.h"

namespace support_app {

// A status whose server supports every feature that the utilities rows and the status card show a
// switch for, with no switch reported: the one fixture of the tests of those rows, so that a
// feature added to the panel is added here once and every such test covers it.
ServerStatus everySwitchableFeatureSupported();

}  // namespace support_app
