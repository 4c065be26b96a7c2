#pragma once
// Which boot of the machine this is, so that a job record left by an earlier boot is told apart from
// one whose supervisor was lost in this boot: process identities mean nothing across a reboot.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "frame/job_environment.h"

// The kernel's boot id (/proc/sys/kernel/random/boot_id); nothing when it cannot be read. Under an
// honoured test home (the helper's rule, `test_home_rule.h`) a "test-boot-id" file in the store
// names the boot instead, so that tests can play a reboot; one that holds no boot id reads as
// unreadable.
std::optional<std::string> currentBootId(const std::filesystem::path& storeRoot, const EnvironmentMap& environment);

// When this boot began, on the clock that stamps files (so that a file's time tells whether it was
// written in this boot); nothing when it cannot be read. Under an honoured test home whose store
// holds "test-boot-id", the time that file was written: the test's reboot.
std::optional<std::chrono::system_clock::time_point> currentBootStart(const std::filesystem::path& storeRoot,
                                                                      const EnvironmentMap& environment);

// When the file at `path` (not followed when it is a link) was last written, on that same clock;
// nothing when there is none.
std::optional<std::chrono::system_clock::time_point> fileWrittenAt(const std::filesystem::path& path);

// Whether a record stamped with `recorded` was made in the boot `current`. An unknown boot, or a
// record without a boot, is never this boot: its identities could name anyone.
bool isSameBoot(const std::string& recorded, const std::optional<std::string>& current);
