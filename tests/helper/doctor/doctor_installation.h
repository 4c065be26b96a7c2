#pragma once
// A test home laid out as a whole installation for the doctor and the reports: stand-in tools,
// the fake server answering health and context status, a verified managed generation, the pairing
// token and the recovery agent loaded in kiv-launchd; each part added on request.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "helper/maintenance/maintenance_fixture.h"
#include "generations/generation_layout.h"
#include "generations/generation_verification.h"
#include "launch/launchd_control.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "support/unused_port.h"
#include "support/run_program.h"
#include "support/build_tree.h"

class DoctorInstallation : public MaintenanceServerTest {
protected:
    static constexpr const char* kServerVersion = "6.30.0";

    DoctorInstallation() { std::filesystem::create_directories(tools()); }

    ~DoctorInstallation() override {
        // A job left loaded would outlive its home folder.
        if (recoveryAgentLoaded_ && recoveryServiceLoaded(launchd())) {
            bootoutService(launchd(), recoveryServiceTarget(launchd()), "cleanup: ");
        }
    }

    // Every tool the doctor looks for, each a stand-in.
    void installAllTools() const { installTools({"node", "npm", "claude", "codex", "agent", "whisper-cli", "ffmpeg"}); }

    nlohmann::json healthyHealth() const {
        return {{"status", "ok"},
                {"server", "ok"},
                {"server_version", kServerVersion},
                {"claude", "2.0.14 (Claude Code)"},
                {"codex", "codex-cli 0.46.0"},
                {"features", {{"claude", true}, {"codex", true}, {"cursor", true}, {"ollama", true}}},
                {"ollama_models", {{"ready", true}, {"model", "  llama3:8b\n"}}},
                {"whisper_health", {{"server", true}, {"serverConfigured", true}, {"startupState", "ready"}}}};
    }

    nlohmann::json healthyContext() const {
        return {{"available", true},
                {"memory", {{"available", true}, {"total", 12}}},
                {"threads", {{"available", true}, {"total", 3}}},
                {"learning", {{"available", true}, {"state", "ready"}, {"needs_you", {{"count", 3}}}}},
                {"graph",
                 {{"available", true},
                  {"state", "ready"},
                  {"entities", 120},
                  {"relationships", 340},
                  {"index_state", "fresh"},
                  {"lock_state", "free"},
                  {"owner_host", "studio.local"}}}};
    }

    void serveHealth(const nlohmann::json& health, int status = 200) const {
        server.script(nlohmann::json::array({{{"path", "/api/health"}, {"status", status}, {"json", health}}}));
    }

    void serveContext(const nlohmann::json& context) const {
        server.script(nlohmann::json::array({{{"path", "/api/context/status"}, {"json", context}}}));
    }

    // The pairing token on disk and required by the server.
    void pairServer() const {
        writeToken();
        server.configure({{"token", kToken}});
    }

    // A managed generation whose files match the digests its manifest records.
    void installGeneration() {
        const std::filesystem::path folder = helper().paths().generations() / "6.30.0-0123456789ab";
        const RuntimePaths layout = runtimePaths(folder);
        writeFile(layout.launcher, "// launcher\n");
        writeFile(layout.packageJSON,
                  std::string("{\"name\":\"") + KivControlHelper::packageName + "\",\"version\":\"" + kServerVersion + "\"}\n");
        writeFile(layout.server, "console.log('server');\n");
        writeFile(layout.tsx, "export {};\n");
        writeFile(registryArtifact(folder), "tarball bytes");
        const GenerationRecord record = verifyGeneration(helper(), folder, kServerVersion, std::nullopt);
        RuntimeManifest manifest;
        manifest.version = record.version;
        manifest.generationPath = record.path;
        manifest.installedAt = "2026-05-01T09:00:00Z";
        manifest.schemaVersion = 2;
        manifest.launcherSHA256 = record.launcherSHA256;
        manifest.packageJSONSHA256 = record.packageJSONSHA256;
        saveManifest(helper(), manifest);
    }

    // The stable helper copy (a script that does nothing) and the recovery agent loaded in kiv-launchd.
    void installRecoveryAgent() {
        launchd().ensureDirectories();
        writeFile(launchd().paths().stableHelper(), "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(launchd().paths().stableHelper(), std::filesystem::perms::owner_all);
        installRecoveryLaunchAgent(launchd());
        recoveryAgentLoaded_ = true;
    }

    // The helper binary's reply to `arguments`, its exit status checked.
    nlohmann::json runHelperReply(const Arguments& arguments) const {
        const ProgramRun run = runHelper(arguments, environment_);
        EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
        return nlohmann::json::parse(run.standardOutput);
    }

    // The rows of a doctor reply as {name: [state, detail]}, and their names in order.
    static std::vector<std::string> rowNames(const nlohmann::json& details) {
        std::vector<std::string> names;
        for (const auto& row : details.at("checks")) names.push_back(row.at("name"));
        return names;
    }
    static std::map<std::string, std::pair<std::string, std::string>> rowsByName(const nlohmann::json& details) {
        std::map<std::string, std::pair<std::string, std::string>> rows;
        for (const auto& row : details.at("checks")) rows[row.at("name")] = {row.at("state"), row.at("detail")};
        return rows;
    }

    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    // A helper object of its own that drives the real kiv-launchd, as the helper binary does.
    KivControlHelper& launchd() {
        if (!launchd_) {
            launchd_ = std::make_unique<KivControlHelper>(environment_);
            launchd_->useServiceManager(ServiceManager(kiv_build::launchdBinary));
        }
        return *launchd_;
    }

    std::unique_ptr<KivControlHelper> launchd_;
    bool recoveryAgentLoaded_ = false;
};
