// Linux runs no macOS release.

#include "platform/os_version.h"

std::optional<OperatingSystemVersion> runningMacOSVersion() { return std::nullopt; }
