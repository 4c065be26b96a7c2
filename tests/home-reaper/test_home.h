#pragma once
// A fresh folder under /tmp that a test runs programs in, as their home or working folder: removed
// when it goes out of scope, and handed to the test process's home reaper (home_reaper.cpp), which
// ends whatever still runs or is mounted in it once the test process has ended, also when CTest
// killed it at its time-out. Every test home is made here: the helper's (support/temp_home.h), the
// service manager's and the application's.

#include <filesystem>
#include <string_view>

class TestHome {
public:
    // The folder /tmp/<name>-XXXXXX.
    explicit TestHome(std::string_view name);
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
