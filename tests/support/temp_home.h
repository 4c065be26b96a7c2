#pragma once
// A fresh folder under /tmp used as the helper's home for one test; removed afterwards. Whatever
// a test left running or mounted in it ends once the test process has ended, also when it was
// killed (tests/home-reaper).

#include <string_view>

#include "frame/environment.h"
#include "home-reaper/test_home.h"

// The name a test home's folder begins with, unless a test names it otherwise.
inline constexpr std::string_view kTestHomeName = "kiv-test";

class TempHome : public TestHome {
public:
    // The folder /tmp/<name>-XXXXXX.
    explicit TempHome(std::string_view name = kTestHomeName) : TestHome(name) {}

    // The process environment with KIV_CONTROL_TEST_HOME (and HOME) pointing here.
    Environment environment() const;
};
