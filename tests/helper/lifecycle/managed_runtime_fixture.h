#pragma once
// A managed runtime in a test home, as the lifecycle commands meet it on a user's machine: real
// generation folders whose server entry runs the scriptable fake server in its own process (so
// that launchd owns the listener directly), kiv-launchd as the service manager, the pairing token
// on disk and a stand-in Claude for the provider proof. Commands run through the helper program
// as the application runs them, with the real clock; the test inspects the result in-process.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "encoding/digests.h"
#include "http/loopback_http.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "server_answers/maintenance_status.h"
#include "verbs/manifest_making.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "support/servers/fake_server_control.h"
#include "support/run_program.h"
#include "support/stand_ins.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"
#include "support/build_tree.h"
#include "status/status_report.h"

namespace lifecycle {

using nlohmann::json;

// An operational server with Claude available and local Whisper up: what the health gate passes.
inline json healthyHealth() {
    return {{"status", "ok"},
            {"server", "ok"},
            {"features", {{"claude", true}, {"codex", false}}},
            {"whisper_health", {{"serverConfigured", true}, {"server", true}, {"startupState", "ready"}}}};
}

// A server whose local Whisper failed for good: the gate ends at once on it.
inline json whisperFailedHealth() {
    json health = healthyHealth();
    health["whisper_health"] = {{"serverConfigured", true}, {"server", false}, {"startupState", "failed"},
                                {"lastError", "model missing"}};
    return health;
}

// The server entry of a test generation: the fake server in this very process on the test's port,
// which then teaches itself the generation's health reply (every boot forgets scripted rules).
inline std::string serverEntry(int port, const json& health) {
    const std::string fakeServer = std::string(kiv_build::fakesFolder) + "/fake-server.js";
    const json rules = json::array({{{"path", "/api/health"}, {"json", health}}});
    return "import http from 'node:http';\n"
           "import { createRequire } from 'node:module';\n"
           "const port = " + std::to_string(port) + ";\n"
           "process.argv.length = 2;\n"
           "process.argv.push('--port', String(port));\n"
           "createRequire(import.meta.url)(" + json(fakeServer).dump() + ");\n"
           "const rules = " + json(rules.dump()).dump() + ";\n"
           "function teach(triesLeft) {\n"
           "  const request = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/__fake/routes' },\n"
           "    (response) => response.resume());\n"
           "  request.on('error', () => { if (triesLeft > 0) setTimeout(() => teach(triesLeft - 1), 20); });\n"
           "  request.end(rules);\n"
           "}\n"
           "teach(500);\n";
}

// What one run of the helper program answered.
struct HelperRun {
    ProgramRun program;
    json reply;  // null when standard output held no JSON

    bool ok() const { return program.exitStatus == 0 && reply.is_object() && reply.value("ok", false); }
    std::string message() const { return reply.is_object() ? reply.value("message", std::string()) : ""; }
};

// Polls `condition` every 50 ms of real time for up to `seconds`; whether it came to hold.
inline bool eventually(const std::function<bool()>& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class ManagedRuntimeTest : public ::testing::Test {
protected:
    // A home whose folder's name begins with `homeName`.
    explicit ManagedRuntimeTest(std::string_view homeName = kTestHomeName) : home(homeName) {
        environment_ = home.environment();
        environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port);
        const std::filesystem::path tools = linkStandIns(home.path() / "tools", {"claude"});
        environment_["PATH"] = tools.string() + ":/usr/bin:/bin";
        helper_ = std::make_unique<KivControlHelper>(environment_);
        helper_->answerStatusWith(statusDetails);
        helper_->useServiceManager(ServiceManager(kiv_build::launchdBinary));
        helper_->ensureDirectories();
        const auto env = helper_->paths().envURL();
        writeFile(env, "PORT=3141\nKIV_API_TOKEN=lifecycle-pairing-token-0123456789\n");
        std::filesystem::permissions(env, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
    }

    ~ManagedRuntimeTest() override { bootOutJobs(); }

    // A job left loaded would outlive its home folder.
    void bootOutJobs() const {
        for (const std::string& target : {serviceTarget(helper()), recoveryServiceTarget(helper())}) {
            try {
                launchctl(helper(), {"bootout", target});
            } catch (const std::exception&) {
            }
        }
    }

    KivControlHelper& helper() const { return *helper_; }
    const Environment& environment() const { return environment_; }

    // A complete generation of `version` in the generations folder whose server answers `health`.
    GenerationRecord makeGeneration(const std::string& version, const json& health = healthyHealth()) const {
        return makeGenerationServing(version, serverEntry(port, health));
    }

    // The same with a server entry script of the caller's own.
    GenerationRecord makeGenerationServing(const std::string& version, const std::string& entry) const {
        const std::filesystem::path folder = helper().paths().generations() / (version + "-0123456789ab");
        const RuntimePaths layout = runtimePaths(folder);
        // The launcher's digest names the generation, so each version gets its own.
        writeFile(layout.launcher, "// launcher of " + version + "\n");
        writeFile(layout.packageJSON, json{{"name", KivControlHelper::packageName}, {"version", version}}.dump());
        writeFile(layout.server, entry);
        std::filesystem::copy(std::filesystem::path(kiv_build::fakesFolder) / "tsx-package", folder / "node_modules" / "tsx",
                              std::filesystem::copy_options::recursive);
        writeFile(registryArtifact(folder), "tarball of " + version);
        return verifyGeneration(helper(), folder, version, registryIntegrity(registryArtifact(folder)));
    }

    // The manifest that makes `generation` the active one, retaining `retained`; not saved.
    RuntimeManifest manifestFor(const GenerationRecord& generation,
                                const std::vector<GenerationRecord>& retained = {}) const {
        return makeManifest(helper(), generation, std::nullopt, std::nullopt, retained);
    }

    RuntimeManifest activate(const GenerationRecord& generation, const std::vector<GenerationRecord>& retained = {}) const {
        RuntimeManifest manifest = manifestFor(generation, retained);
        saveManifest(helper(), manifest);
        return manifest;
    }

    // Loads the job for `manifest` as a finished start leaves it and waits until its server answers
    // healthy as that generation.
    void runServer(const RuntimeManifest& manifest) const {
        writeLaunchAgent(helper(), manifest);
        loadService(helper(), false);
        ASSERT_TRUE(eventually([&] { return servesHealthy(manifest); })) << "the managed fake server never answered";
    }

    // Whether the server now answering runs `manifest`'s generation, accepts work and reports health.
    bool servesHealthy(const RuntimeManifest& manifest) const {
        const auto status = maintenanceStatus(helper());
        if (!status || status->value("generationId", "") != manifest.generationID.value_or("") ||
            status->value("/lifecycle/state"_json_pointer, "") != "accepting") {
            return false;
        }
        HTTPRequestOptions options;
        const auto health = localServerRequest(helper(), "/api/health", options);
        return health && health->status == 200;
    }

    HelperRun run(const std::string& command, Environment extra = {}) const { return runArguments({command}, extra); }

    HelperRun runArguments(const Arguments& arguments, Environment extra = {}) const {
        Environment environment = environment_;
        for (auto& [key, value] : extra) environment[key] = value;
        HelperRun result;
        result.program = runHelper(arguments, environment);
        result.reply = json::parse(result.program.standardOutput, nullptr, false);
        if (result.reply.is_discarded()) result.reply = nullptr;
        return result;
    }

    std::optional<pid_t> serverPID() const { return servicePID(helper()); }
    bool listening() const { return !ownershipSnapshot(helper()).allListenerPIDs().empty(); }
    FakeServerControl control() const { return FakeServerControl(port); }

    // The recovery job runs "reconcile-automatic" as soon as it is loaded; its first run is let
    // finish and the job then taken out, so that it never competes with the test for the lock.
    void settleRecoveryAgent() const {
        const auto running = [&] {
            const CommandResult printed = launchctl(helper(), {"print", recoveryServiceTarget(helper())});
            return readService(printed).pid.has_value();
        };
        EXPECT_TRUE(eventually([&] { return !running(); })) << "the recovery job's run never ended";
        launchctl(helper(), {"bootout", recoveryServiceTarget(helper())});
    }

    TempHome home;
    const int port = unusedLoopbackPort();

private:
    Environment environment_;
    std::unique_ptr<KivControlHelper> helper_;
};

}  // namespace lifecycle
