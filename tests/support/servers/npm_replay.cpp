// The replaying npm's store and the environment that puts it in front of the real npm.

#include "support/servers/npm_replay.h"

#include <stdexcept>

#include "support/build_tree.h"
#include "support/servers/node_fake_process.h"

NpmReplay::NpmReplay() {
    // Looked up in the test process's own PATH, which environmentFor() leaves alone because it
    // changes only a copy.
    const auto npm = programOnPath("npm");
    if (!npm) throw std::runtime_error("npm was not found on PATH; the replaying npm runs it once per release");
    realNpm_ = *npm;
}

const NpmReplay& NpmReplay::ofThisProcess() {
    // Built at the first call; if the constructor throws, the next call tries again.
    static const NpmReplay store;
    return store;
}

Environment NpmReplay::environmentFor(Environment environment) const {
    const std::string folder = std::string(kiv_build::fakesFolder) + "/replaying-npm";
    const auto path = environmentValue(environment, "PATH");
    // An empty PATH gives the folder alone, since a trailing colon would add an empty entry.
    environment["PATH"] = path && !path->empty() ? folder + ":" + *path : folder;
    environment["KIV_REPLAY_REAL_NPM"] = realNpm_;
    environment["KIV_REPLAY_STORE"] = store_.path().string();
    return environment;
}
