#pragma once
// A managed server whose settings can be changed for real: generations whose server entry runs the
// fake server with its settings proofs derived from the environment launchd started it with, under
// kiv-launchd, in a test home. A test spoils one proof of the next boots by writing boot rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "helper/lifecycle/managed_runtime_fixture.h"
#include "records/launch_agent_property_list.h"
#include "in_place/in_place_record.h"
#include "support/servers/node_fake_process.h"
#include "support/build_tree.h"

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
        const std::string fakeServer = std::string(kiv_build::fakesFolder) + "/fake-server.js";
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

    // A legacy server adopted in place: a checkout whose start script runs the fake server (with its
    // settings proofs) under the canonical launch agent with `environment`; started when asked.
    void adoptLegacyServer(const std::map<std::string, std::string>& environment, bool start = true) const {
        const std::filesystem::path app = home.path() / "kiv-glasses-app";
        const auto node = programOnPath("node");
        ASSERT_TRUE(node.has_value()) << "node is needed to run the fake server";
        writeFile(app / "start-server.sh",
                  "#!/bin/bash\nexec '" + *node + "' '" + kiv_build::fakesFolder + "/fake-server.js' --port " +
                      std::to_string(port) + " --state-file '" + (home.path() / "fake-server-state.json").string() +
                      "' --settings-proof --boot-rules '" + bootRules().string() + "'\n");
        PropertyListDictionary variables;
        for (const auto& [key, value] : environment) variables[key] = PropertyListValue{value};
        const PropertyListDictionary agent{
            {"Label", {std::string(KivControlHelper::label)}},
            {"ProgramArguments", {PropertyListArray{{std::string("/bin/bash")}, {(app / "start-server.sh").string()}}}},
            {"WorkingDirectory", {app.string()}},
            {"RunAtLoad", {true}},
            {"EnvironmentVariables", {variables}}};
        writeFile(helper().paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::xml).value());
        saveInPlace(helper(), InPlaceRecord{.plistPath = helper().paths().plistURL().string(),
                                            .adoptedAt = "2026-05-01T09:30:00Z"});
        if (!start) return;
        bootstrapService(helper(), helper().paths().plistURL(), "could not start the legacy server: ");
        ASSERT_TRUE(lifecycle::eventually([&] { return listening() && maintenanceStatus(helper()).has_value(); }))
            << "the legacy server never answered";
    }

    // The adopted launch agent's environment on disk.
    std::map<std::string, std::string> agentEnvironment() const {
        return stringMapEntry(launchAgentPropertyList(helper()).value(), "EnvironmentVariables")
            .value_or(std::map<std::string, std::string>{});
    }
    bool inPlaceRecordOnDisk() const { return std::filesystem::exists(helper().paths().inPlaceConfigurationURL()); }

    std::map<std::string, std::string> manifestEnvironment() const {
        return loadManifest(helper()).value().providerEnvironment.value_or(std::map<std::string, std::string>{});
    }
    bool transactionOnDisk() const { return std::filesystem::exists(helper().paths().transactionURL()); }
    bool receiptOnDisk() const { return std::filesystem::exists(helper().paths().maintenanceLeaseURL()); }
};

}  // namespace settings_road
