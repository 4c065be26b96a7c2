#pragma once
// A managed server whose settings can be changed for real: generations whose server entry runs the
// fake server with its settings proofs derived from the environment launchd started it with, under
// kiv-launchd, in a test home. A test spoils one proof of the next boots by writing boot rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "helper/lifecycle/managed_runtime_fixture.h"

namespace settings_road {

using lifecycle::json;

class SettingsRoadTest : public lifecycle::ManagedRuntimeTest {
public:
    using ManagedRuntimeTest::helper;
    using ManagedRuntimeTest::runArguments;
    using ManagedRuntimeTest::serverPID;

    std::filesystem::path bootRules() const { return home.path() / "fake-boot-rules.json"; }

    // Every boot of the server from now on answers these rules over its own answers.
    void spoilNextBoots(const json& rules) const { writeFile(bootRules(), rules.dump()); }

    // The server entry: the fake server on the test's port with its settings proofs.
    std::string settingsServerEntry() const {
        const std::string fakeServer = std::string(KIV_FAKES_DIR) + "/fake-server.js";
        return "import { createRequire } from 'node:module';\n"
               "process.argv.length = 2;\n"
               "process.argv.push('--port', '" + std::to_string(port) + "', '--settings-proof', '--boot-rules', " +
               json(bootRules().string()).dump() + ");\n"
               "createRequire(import.meta.url)(" + json(fakeServer).dump() + ");\n";
    }

    // The active manifest of `version` with `desiredState`; its server is not started.
    RuntimeManifest installed(const std::string& version = "6.30.0",
                              std::optional<std::string> desiredState = std::nullopt) const {
        RuntimeManifest manifest = manifestFor(makeGenerationServing(version, settingsServerEntry()));
        manifest.desiredState = std::move(desiredState);
        saveManifest(helper(), manifest);
        return manifest;
    }

    // The active manifest of 6.30.0, served by launchd and healthy.
    RuntimeManifest running() const {
        const RuntimeManifest manifest = installed();
        runServer(manifest);
        return manifest;
    }

    std::map<std::string, std::string> manifestEnvironment() const {
        return loadManifest(helper()).value().providerEnvironment.value_or(std::map<std::string, std::string>{});
    }
    bool transactionOnDisk() const { return std::filesystem::exists(helper().paths().transactionURL); }
    bool receiptOnDisk() const { return std::filesystem::exists(helper().paths().maintenanceLeaseURL); }
};

}  // namespace settings_road
