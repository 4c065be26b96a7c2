// The launch hook of an alternate test home: only a home under /tmp/ with the flag exactly "1".
#include <gtest/gtest.h>

#include "shell/kiv_control_app.h"

// Passes each home and flag pair to the launch check in an environment built for that pair alone,
// so the test process's own variables stay unchanged.
TEST(KivControlAppTest, OpensMemoriesAtLaunchOnlyForATmpHomeWithTheFlagOne) {
    struct LaunchExample {
        const char* home;
        const char* flag;
        bool opens;
    };
    // "/private/tmp/home-a" holds "/tmp/" but not at its start, "/tmp" lacks the closing slash,
    // and "01" equals one only as a number, so each is refused.
    const LaunchExample examples[] = {
        {"/tmp/home-a", "1", true},   {"/private/tmp/home-a", "1", false}, {"/tmp", "1", false},
        {"/tmp/home-a", "true", false}, {"/tmp/home-a", "01", false},      {"/tmp/home-a", nullptr, false},
        {nullptr, "1", false},
    };
    for (const LaunchExample& example : examples) {
        QProcessEnvironment environment;
        // A null leaves the variable unset, which differs from setting it empty.
        if (example.home) environment.insert(QStringLiteral("KIV_CONTROL_TEST_HOME"), QString::fromLatin1(example.home));
        if (example.flag)
            environment.insert(QStringLiteral("KIV_CONTROL_TEST_OPEN_MEMORY"), QString::fromLatin1(example.flag));
        EXPECT_EQ(KivControlApp::opensMemoriesAtLaunch(environment), example.opens)
            << (example.home ? example.home : "-") << " " << (example.flag ? example.flag : "-");
    }
}
