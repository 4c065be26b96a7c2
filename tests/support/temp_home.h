#pragma once
// A fresh folder under /tmp used as the helper's home for one test; removed afterwards. Whatever
// a test left running or mounted in it ends once the test process has ended, also when it was
// killed (tests/home-reaper).

#include <filesystem>
#include <string_view>

#include "frame/environment.h"

// The name a test home's folder begins with, unless a test names it otherwise.
inline constexpr std::string_view kTestHomeName = "kiv-test";

class TempHome {
public:
    // The folder /tmp/<name>-XXXXXX.
    explicit TempHome(std::string_view name = kTestHomeName);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The process environment with KIV_CONTROL_TEST_HOME (and HOME) pointing here.
    Environment environment() const;

private:
    std::filesystem::path path_;
};
