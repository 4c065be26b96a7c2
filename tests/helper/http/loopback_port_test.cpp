// The test port must only ever apply to a real /tmp test home and a sane, non-production port,
// so that a stray variable cannot point the helper (and its token) at another listener. The share
// of the waiting windows a test may ask for follows the same test home, so that a stray variable
// never shortens a user's windows.

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "http/loopback_http.h"
#include "support/temp_home.h"

namespace {

// Builds small environments and checks the port from loopbackAPIPort and the window share from
// testWindowScale. Both settings count only when the test home lies beneath /tmp and the value is
// a whole decimal number in range; otherwise the results are the defaults, port 3141 and scale 1.
// The tables change one condition at a time, so a failure points at the rule that slipped. One
// test needs real links on disk, because the text of a path cannot show where it leads.
struct PortCase {
    const char* description;
    std::optional<std::string> testHome;
    std::optional<std::string> testPort;
    int expectedPort;
};

// A test home and one test setting, each when given.
Environment environmentWith(const std::optional<std::string>& testHome, const std::optional<std::string>& value,
                            const char* setting = "KIV_CONTROL_TEST_API_PORT") {
    Environment environment;
    // A nullopt leaves its key out altogether, which is how the cases without a home or a setting
    // are made.
    if (testHome) environment["KIV_CONTROL_TEST_HOME"] = *testHome;
    if (value) environment[setting] = *value;
    return environment;
}

// The accepted range runs from 1024 to 65535, so 1023 and 65536 both fall back, as does 3143
// although it lies inside. The whole text has to be a decimal number: 0x1388 is 5000 in
// hexadecimal, yet it gives 3141. A leading plus is allowed.
TEST(LoopbackPort, FollowsTheTestPortOnlyUnderATmpTestHome) {
    const PortCase cases[] = {
        {"plain test port", "/tmp/x", "5000", 5000},
        {"explicit plus sign", "/tmp/x", "+5000", 5000},
        {"lowest allowed", "/tmp/x", "1024", 1024},
        {"highest allowed", "/tmp/x", "65535", 65535},
        {"no test port", "/tmp/x", std::nullopt, 3141},
        {"no test home", std::nullopt, "5000", 3141},
        {"home outside /tmp", "/private/tmp/x", "5000", 3141},
        {"home escaping /tmp by ..", "/tmp/../home/x", "5000", 3141},
        {"/tmp itself", "/tmp/", "5000", 3141},
        {"privileged port", "/tmp/x", "80", 3141},
        {"just below range", "/tmp/x", "1023", 3141},
        {"above range", "/tmp/x", "65536", 3141},
        {"far above range", "/tmp/x", "70000", 3141},
        {"too many digits to hold", "/tmp/x", "99999999999999999999999", 3141},
        {"negative", "/tmp/x", "-5000", 3141},
        {"the HTTPS port", "/tmp/x", "3143", 3141},
        {"the default port", "/tmp/x", "3141", 3141},
        {"leading space", "/tmp/x", " 5000", 3141},
        {"trailing space", "/tmp/x", "5000 ", 3141},
        {"trailing letters", "/tmp/x", "5000x", 3141},
        {"hexadecimal", "/tmp/x", "0x1388", 3141},
        {"sign alone", "/tmp/x", "+", 3141},
        {"empty", "/tmp/x", "", 3141},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(loopbackAPIPort(environmentWith(testCase.testHome, testCase.testPort)),
                  testCase.expectedPort)
            << testCase.description;
    }
}

// The path to-root/x starts under /tmp as text but resolves to /x, while to-self/x resolves back
// into the test home. The last part, x, is not created, so links have to be resolved even when the
// full path does not exist.
TEST(LoopbackPort, ResolvesLinksInTheTestHome) {
    TempHome home;
    std::filesystem::create_directory_symlink("/", home.path() / "to-root");
    std::filesystem::create_directory_symlink(home.path(), home.path() / "to-self");

    EXPECT_EQ(loopbackAPIPort(environmentWith((home.path() / "to-root/x").string(), "5000")), 3141)
        << "a link from /tmp to outside it is not a test home";
    EXPECT_EQ(loopbackAPIPort(environmentWith((home.path() / "to-self/x").string(), "5000")), 5000)
        << "a link that stays under /tmp is";
}

// The percent is text, as it would stand in the environment, and expectedScale is the fraction it
// should become.
struct WindowScaleCase {
    const char* description;
    std::optional<std::string> testHome;
    std::optional<std::string> percent;
    double expectedScale;
};

// Shares from 1 to 100 count, so 0 and 101 leave the windows whole and a test can shorten a window
// but not lengthen it. A value of 12.5 is refused outright rather than cut to 12.
TEST(TestWindowScale, TakesAShareOfTheWindowsOnlyUnderATmpTestHome) {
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
        const Environment environment =
            environmentWith(testCase.testHome, testCase.percent, "KIV_CONTROL_TEST_WINDOW_PERCENT");
        // Compared with a small tolerance, since shares such as 0.01 have no exact binary form.
        EXPECT_DOUBLE_EQ(testWindowScale(environment), testCase.expectedScale) << testCase.description;
        // Goes through a helper built from the same environment to show that it applies the share:
        // at 25 percent a window of 60 seconds becomes 15.
        EXPECT_DOUBLE_EQ(KivControlHelper(environment).windowSeconds(60), 60 * testCase.expectedScale)
            << testCase.description;
    }
}

}  // namespace
