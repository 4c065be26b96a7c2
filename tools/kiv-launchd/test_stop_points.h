#pragma once
// A test-only way to stop kiv-launchd dead right after it persisted a step of loading a job, so that
// tests can prove that what such a kill leaves in the store is finished by a later verb. Inert
// unless kiv-launchd works in an honoured test home (test_home_rule.h): then
// KIV_LAUNCHD_TEST_STOP_AT=<point> makes it send itself SIGKILL at that point.
//
// Points:
//   "record-saved"  a new load's record is in the store; its supervisor has not been handed it

#include <string_view>

#include "job_environment.h"

// Kills the process with SIGKILL when `point` is the one the test named; returns otherwise.
void stopPointReached(const EnvironmentMap& environment, std::string_view point);
