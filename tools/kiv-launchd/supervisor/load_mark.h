#pragma once
// The mark every run of one load carries in its environment, by which the load's processes are
// known as its own (job_identity.h) and which each run is started with (job_process.h).

#include <string>

#include "store/job_record.h"

// The name of the environment entry that marks every run of one load.
inline constexpr const char* loadMarkVariable = "KIV_LAUNCHD_LOAD";

// A fresh mark for a load: 128 random bits in hexadecimal.
std::string newLoadMark();

// "KIV_LAUNCHD_LOAD=<mark>"; empty when the record has no mark.
std::string loadMarkEntry(const JobRecord& record);
