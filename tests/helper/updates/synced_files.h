#pragma once
// Which files this test process synced to the disk. The tests' own fsync stands in front of the C
// library's (the helper's code is linked into the test program, so its calls reach it): each call
// passes through and, while a SyncedFiles lives, names the file or folder it synced.

#include <filesystem>
#include <set>

class SyncedFiles {
public:
    SyncedFiles();
    ~SyncedFiles();
    SyncedFiles(const SyncedFiles&) = delete;
    SyncedFiles& operator=(const SyncedFiles&) = delete;

    // Each path as the kernel names the open file when it was synced (links resolved).
    std::set<std::filesystem::path> paths() const;
};
