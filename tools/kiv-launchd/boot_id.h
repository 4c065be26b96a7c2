#pragma once
// Which boot of the machine this is, so that a job record left by an earlier boot is told apart from
// one whose supervisor was lost in this boot: process identities mean nothing across a reboot.

#include <filesystem>
#include <string>

// The kernel's boot id (/proc/sys/kernel/random/boot_id). A store under /tmp (a test home) may name
// another in its "test-boot-id" file, so that tests can play a reboot; no other store can. Empty
// when neither can be read.
std::string currentBootId(const std::filesystem::path& storeRoot);
