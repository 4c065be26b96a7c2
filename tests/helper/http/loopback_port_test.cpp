// The test port must only ever apply to a real /tmp test home and a sane, non-production port,
// so that a stray variable cannot point the helper (and its token) at another listener.

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "frame/kiv_control_helper.h"
#include "support/temp_home.h"

namespace {

struct PortCase {
    const char* description;
    std::optional<std::string> testHome;
    std::optional<std::string> testPort;
    int expectedPort;
};

Environment environmentWith(const std::optional<std::string>& testHome, const std::optional<std::string>& testPort) {
    Environment environment;
    if (testHome) environment["KIV_CONTROL_TEST_HOME"] = *testHome;
    if (testPort) environment["KIV_CONTROL_TEST_API_PORT"] = *testPort;
    return environment;
}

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
        EXPECT_EQ(KivControlHelper::loopbackAPIPort(environmentWith(testCase.testHome, testCase.testPort)),
                  testCase.expectedPort)
            << testCase.description;
    }
}

TEST(LoopbackPort, ResolvesLinksInTheTestHome) {
    TempHome home;
    std::filesystem::create_directory_symlink("/", home.path() / "to-root");
    std::filesystem::create_directory_symlink(home.path(), home.path() / "to-self");

    EXPECT_EQ(KivControlHelper::loopbackAPIPort(environmentWith((home.path() / "to-root/x").string(), "5000")), 3141)
        << "a link from /tmp to outside it is not a test home";
    EXPECT_EQ(KivControlHelper::loopbackAPIPort(environmentWith((home.path() / "to-self/x").string(), "5000")), 5000)
        << "a link that stays under /tmp is";
}

}  // namespace
