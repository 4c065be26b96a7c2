#pragma once
// A fresh folder under /tmp used as the helper's home for one test; removed afterwards.

#include <filesystem>

#include "frame/environment.h"

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The process environment with KIV_CONTROL_TEST_HOME (and HOME) pointing here.
    Environment environment() const;

private:
    std::filesystem::path path_;
};
