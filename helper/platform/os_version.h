#pragma once
// The running system's version for the update feed's lowest-macOS test. On macOS it is the
// system's own version; on other systems there is no macOS version, and a release's lowest macOS
// says nothing about them, so the test always passes there.

#include <optional>
#include <string_view>

struct OperatingSystemVersion {
    long major = 0;
    long minor = 0;
    long patch = 0;
};

// The running macOS version, or nothing on another system.
std::optional<OperatingSystemVersion> runningMacOSVersion();

// A required version text read as major, minor and patch: split on ".", pieces that are empty or
// not decimal numbers dropped (so "14.x.2" reads as 14.2), missing numbers 0.
OperatingSystemVersion requiredVersion(std::string_view text);

// True when `running` is at least `required`, compared as major, minor, patch.
bool versionAtLeast(const OperatingSystemVersion& running, const OperatingSystemVersion& required);

// True when the running macOS is at least the version in `text`; always true off macOS.
bool macOSAtLeast(std::string_view text);
