#pragma once
// A test's folder under /tmp that programs run or disks are mounted in, with its paths as Qt code
// names them: a test home (home-reaper/test_home.h), so that whatever still runs or is mounted in
// it ends with the test process, also when CTest kills it.

#include <QString>
#include <string_view>

#include "home-reaper/test_home.h"

class TestFolder {
public:
    // The folder /tmp/<name>-XXXXXX.
    explicit TestFolder(std::string_view name) : home_(name) {}

    QString path() const;
    QString filePath(const QString& name) const;

private:
    TestHome home_;
};
