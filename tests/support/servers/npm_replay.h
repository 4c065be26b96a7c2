#pragma once
// Real npm once per release for tests that stage the same releases many times: helpers run with
// environmentFor() find the replaying npm (tests/fakes/replaying-npm) first on PATH, which runs
// the real npm for the first "view", "pack" and "install" of each release and answers every later
// one from its store with the same output and a fresh copy of the same files. The store lives as
// long as this object; no staging is handed the store's own files.

#include <string>

#include "frame/environment.h"
#include "support/temp_home.h"

class NpmReplay {
public:
    // Throws std::runtime_error when there is no npm on PATH to replay.
    NpmReplay();

    // The store every test of this process shares, made at its first use and removed as the process
    // exits: the suites of a shard then run the real npm once per release between them, rather than
    // once each (a few CPU-seconds a suite). Throws as the constructor does.
    static const NpmReplay& ofThisProcess();

    // `environment` with the replaying npm first on its PATH, the store and the real npm named.
    Environment environmentFor(Environment environment) const;

private:
    TempHome store_;
    std::string realNpm_;
};
