#pragma once
// What every verb works with: the shared job state, the user whose domain it serves, the caller's
// environment and where its report goes.

#include <ostream>

#include <sys/types.h>

#include "job_environment.h"
#include "job_store.h"

struct CommandContext {
    JobStore store;
    uid_t user = 0;
    EnvironmentMap environment;
    std::ostream& out;
};
