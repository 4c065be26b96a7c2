#pragma once
// A loaded job as kiv-launchd remembers it between invocations: its definition, where it came from,
// the environment it runs with, the boot it was loaded in, its supervisor and its current or last
// process.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/process_identity.h"
#include "store/job_definition.h"

struct JobRecord {
    JobDefinition definition;
    std::string plistPath;                           // absolute; empty for a submitted job
    std::map<std::string, std::string> environment;  // the whole environment the job runs with
    std::string bootId;                              // the kernel's boot id when the job was loaded
    ProcessIdentity supervisor;                      // the `__supervise` process that owns the job
    bool supervisorReady = false;                    // set once the supervisor has made its first start
    bool resumed = false;                            // the supervisor replaces a lost one that had made
                                                     // the job's first start: it resumes the job
                                                     // instead of loading it
    std::string loadMark;                            // marks the environment of every run of this load;
                                                     // empty in records of an older kiv-launchd
    ProcessIdentity process;                         // the running instance; empty when not running
    int runs = 0;                                    // how many times the job has been started
    std::optional<ExitStatus> lastExit;
    std::string logProblem;                          // why the last run's output or error went to the
                                                     // null device (job_logs.h); empty when its logs
                                                     // took them

    bool submitted() const { return plistPath.empty(); }
};

nlohmann::json toJson(const JobRecord& record);
JobRecord jobRecordFromJson(const nlohmann::json& json);
