// The test-only crash switch kills the helper at the named point, and only under a test home, so
// that no setting on a user's machine can ever make the helper stop half-way.

#include <gtest/gtest.h>

#include <csignal>

#include "frame/kiv_control_helper.h"
#include "state/test_crash_points.h"
#include "support/temp_home.h"

namespace {

Environment withStopPoint(Environment environment, const std::string& point) {
    environment["KIV_CONTROL_TEST_STOP_AT_PHASE"] = point;
    return environment;
}

class CrashPoints : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(CrashPoints, TheNamedPointKillsTheProcess) {
    const KivControlHelper helper(withStopPoint(home.environment(), "switching"));
    EXPECT_EXIT(crashPointReached(helper, "switching"), ::testing::KilledBySignal(SIGKILL), "");
}

TEST_F(CrashPoints, OtherPointsPassThrough) {
    const KivControlHelper helper(withStopPoint(home.environment(), "switching"));
    crashPointReached(helper, "staged");
    crashPointReached(helper, "switch");
    crashPointReached(helper, "");
}

TEST_F(CrashPoints, WithoutAnHonouredTestHomeTheSwitchIsInert) {
    for (const std::string& testHome : {std::string(), std::string("/home/someone"), home.path().string() + "/../.."}) {
        Environment environment = withStopPoint(home.environment(), "staged");
        if (testHome.empty()) environment.erase("KIV_CONTROL_TEST_HOME");
        else environment["KIV_CONTROL_TEST_HOME"] = testHome;
        const KivControlHelper helper(environment);
        crashPointReached(helper, "staged");
    }
}

}  // namespace
