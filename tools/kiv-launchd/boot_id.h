#pragma once
// Which boot of the machine this is, so that a job record left by an earlier boot is told apart from
// one whose supervisor was lost in this boot: process identities mean nothing across a reboot.

#include <filesystem>
#include <optional>
#include <string>

#include "job_environment.h"

// The kernel's boot id (/proc/sys/kernel/random/boot_id); nothing when it cannot be read. Under an
// honoured test home (the helper's rule, `test_home_rule.h`) a "test-boot-id" file in the store
// names the boot instead, so that tests can play a reboot; one that holds no boot id reads as
// unreadable.
std::optional<std::string> currentBootId(const std::filesystem::path& storeRoot, const EnvironmentMap& environment);

// Whether a record stamped with `recorded` was made in the boot `current`. An unknown boot, or a
// record without a boot, is never this boot: its identities could name anyone.
bool isSameBoot(const std::string& recorded, const std::optional<std::string>& current);
