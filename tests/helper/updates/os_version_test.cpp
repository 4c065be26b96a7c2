// The lowest-macOS test of an update: how a version text reads and how it compares.

#include <gtest/gtest.h>

#include "platform/os_version.h"

namespace {

struct VersionCase {
    const char* required;
    OperatingSystemVersion running;
    bool passes;
};

TEST(OperatingSystemVersion, ARequiredVersionComparesByMajorThenMinorThenPatch) {
    const VersionCase cases[] = {
        {"14", {14, 0, 0}, true},        {"14.4", {14, 4, 1}, true},      {"14.5", {14, 4, 9}, false},
        {"15.0", {14, 9, 9}, false},     {"13.9.9", {14, 0, 0}, true},    {"14.4.1", {14, 4, 1}, true},
        {"14.4.2", {14, 4, 1}, false},   {"14.x.2", {14, 2, 0}, true},    {"14.x.2", {14, 1, 9}, false},
        {"14..3", {14, 3, 0}, true},     {"", {1, 0, 0}, true},           {"abc", {0, 0, 0}, true},
        {"14.4.1.9", {14, 4, 1}, true},  {"99999999999999999999999.2", {2, 0, 0}, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(versionAtLeast(testCase.running, requiredVersion(testCase.required)), testCase.passes)
            << testCase.required << " on " << testCase.running.major << "." << testCase.running.minor << "."
            << testCase.running.patch;
    }
}

TEST(OperatingSystemVersion, ALowestMacOSIsIgnoredOnASystemThatIsNotMacOS) {
    ASSERT_FALSE(runningMacOSVersion().has_value());
    EXPECT_TRUE(macOSAtLeast("99.0"));
    EXPECT_TRUE(macOSAtLeast("not a version"));
}

}  // namespace
