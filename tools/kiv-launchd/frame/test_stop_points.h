#pragma once
// Test-only ways to stop kiv-launchd at a step, inert unless it works in an honoured test home
// (test_home_rule.h). KIV_LAUNCHD_TEST_STOP_AT=<point> makes it send itself SIGKILL there, so that
// tests can prove that what such a kill leaves in the store is finished by a later verb;
// KIV_LAUNCHD_TEST_PAUSE_AT=<point> makes it send itself SIGSTOP there, so that a test can change
// the world (fill the disk) at exactly that step of its caller, then continue it.
//
// Stop points:
//   "record-saved"      a new load's record is in the store; its supervisor has not been handed it
// Pause points:
//   "enabled <label>", "disabled <label>"   enable or disable has set the label's flag, and let
//                                           the store go

#include <string_view>

#include "frame/job_environment.h"

// Kills the process with SIGKILL when `point` is the one the test named; returns otherwise.
void stopPointReached(const EnvironmentMap& environment, std::string_view point);

// Stops the process with SIGSTOP when `point` is the one the test named, and returns once it is
// continued; returns at once otherwise.
void pausePointReached(const EnvironmentMap& environment, std::string_view point);
