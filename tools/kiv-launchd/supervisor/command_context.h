#pragma once
// What every verb and the job loading beneath the verbs work with: the shared job state, the user
// whose domain it serves, the caller's environment, where its report goes and the kiv-launchd
// program that supervisors run.

#include <filesystem>
#include <ostream>

#include <sys/types.h>

#include "frame/job_environment.h"
#include "store/job_store.h"

struct CommandContext {
    JobStore store;
    uid_t user = 0;
    EnvironmentMap environment;
    std::ostream& out;
    // A caller answering reports in its own process names kiv-launchd's path, since it is another program.
    std::filesystem::path program = "/proc/self/exe";
};
