// The share of the helper's waiting windows a test may ask for applies only under a real /tmp test
// home and only for a whole percentage, so that a stray variable never shortens a user's windows.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"

namespace {

// An unset optional leaves its variable out of the environment, which is a different case from a
// variable set to an empty string.
struct WindowScaleCase {
    const char* description;
    std::optional<std::string> testHome;
    std::optional<std::string> percent;
    double expectedScale;
};

Environment windowEnvironment(const std::optional<std::string>& testHome, const std::optional<std::string>& percent) {
    Environment environment;
    if (testHome) environment["KIV_CONTROL_TEST_HOME"] = *testHome;
    if (percent) environment["KIV_CONTROL_TEST_WINDOW_PERCENT"] = *percent;
    return environment;
}

TEST(TestWindowScale, TakesAShareOfTheWindowsOnlyUnderATmpTestHome) {
    // A percentage counts only as a whole number from 1 to 100; anything else gives scale 1, the
    // full window, not the nearest limit. The home must lie below /tmp once ".." is resolved:
    // "/tmp/../home/x" starts with the right prefix yet leads to /home/x.
    const WindowScaleCase cases[] = {
        {"a quarter", "/tmp/x", "25", 0.25},
        {"the least share", "/tmp/x", "1", 0.01},
        {"the whole window", "/tmp/x", "100", 1},
        {"explicit plus sign", "/tmp/x", "+20", 0.2},
        {"no share asked", "/tmp/x", std::nullopt, 1},
        {"no test home", std::nullopt, "25", 1},
        {"home outside /tmp", "/home/x", "25", 1},
        {"home escaping /tmp by ..", "/tmp/../home/x", "25", 1},
        {"/tmp itself", "/tmp/", "25", 1},
        {"zero", "/tmp/x", "0", 1},
        {"negative", "/tmp/x", "-25", 1},
        {"longer than the window", "/tmp/x", "101", 1},
        {"too many digits to hold", "/tmp/x", "99999999999999999999999", 1},
        {"a fraction", "/tmp/x", "12.5", 1},
        {"leading space", "/tmp/x", " 25", 1},
        {"trailing percent sign", "/tmp/x", "25%", 1},
        {"empty", "/tmp/x", "", 1},
    };
    for (const auto& testCase : cases) {
        const Environment environment = windowEnvironment(testCase.testHome, testCase.percent);
        EXPECT_DOUBLE_EQ(testWindowScale(environment), testCase.expectedScale) << testCase.description;
        // The same environment is also checked through the helper, so the scale must reach the
        // windows it hands out: 25 percent turns 60 seconds into 15, and a refused share leaves
        // 60. The comparison allows for rounding, since shares such as 0.01 and 0.2 have no exact
        // binary form.
        EXPECT_DOUBLE_EQ(KivControlHelper(environment).windowSeconds(60), 60 * testCase.expectedScale)
            << testCase.description;
    }
}

}  // namespace
