#pragma once
// The install tests run the helper program as the application does, against the managed runtime of
// the switch tests and a loopback npm registry, so that real npm stages real generations and
// nothing is ever asked of an outside registry. Generations staged from the registry run the
// packaged fake server, which a boot file in the test home turns into the scriptable fake.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/process_identity.h"
#include "support/servers/fake_registry.h"
#include "support/run_program.h"
#include "support/short_windows.h"
#include "switch_fixture.h"
#include "support/build_tree.h"

namespace installing {

using lifecycle::json;

// The refusal of every install while an interrupted one waits for repair.
inline constexpr const char* kNeedsRepair = "A previous update needs repair before another install can begin.";

// The reply of one helper run with its progress lines.
struct InstallRun {
    ProgramRun program;
    json reply;  // null when standard output held no JSON

    bool ok() const { return program.exitStatus == 0 && reply.is_object() && reply.value("ok", false); }
    std::string message() const { return reply.is_object() ? reply.value("message", std::string()) : ""; }
};

class InstallTest : public switching::SwitchTest {
protected:
    using SwitchTest::SwitchTest;

    // `settings` adds to or replaces variables of the helper's environment.
    InstallRun runHelperWith(const Arguments& arguments, const Environment& settings = {}) const {
        Environment environment = this->environment();
        for (const auto& [key, value] : settings) environment[key] = value;
        for (const auto& [key, value] : registry.npmEnvironment(home)) {
            if (key.starts_with("NPM_CONFIG_")) environment[key] = value;
        }
        InstallRun run;
        run.program = runHelper(arguments, environment);
        run.reply = json::parse(run.program.standardOutput, nullptr, false);
        if (run.reply.is_discarded()) run.reply = nullptr;
        return run;
    }

    // Every boot of a staged generation becomes the scriptable fake on the test's port, healthy
    // from the start; `boot` adds to what the boot file says (such as another "generationId").
    // openssl fails here, so the install goes on without a certificate: the HTTPS port is the
    // machine's own and no test may listen on it.
    void serveStagedGenerations(const json& boot = json::object()) const {
        const HelperPaths& paths = helper().paths();
        writeFile(paths.envURL(), "PORT=" + std::to_string(port) + "\nKIV_API_TOKEN=install-pairing-token-0123456789\n");
        json settings = {{"script", std::string(kiv_build::fakesFolder) + "/fake-server.js"},
                         {"rules", json::array({{{"path", "/api/health"}, {"json", lifecycle::healthyHealth()}}})}};
        settings.update(boot);
        writeFile(paths.configDir() / "fake-server-boot.json", settings.dump());
        const std::filesystem::path openssl = home.path() / "tools" / "openssl";
        writeFile(openssl, "#!/bin/sh\nexit 1\n");
        ::chmod(openssl.c_str(), 0700);
    }

    // The names in the generations folder; none when there is no such folder.
    std::set<std::string> generationFolders() const {
        std::set<std::string> names;
        if (!std::filesystem::exists(helper().paths().generations())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(helper().paths().generations())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path jobStore() const { return home.path() / ".kiv-launchd"; }

    // `signal` to the recorded process while it still runs, through a descriptor of it: the record's
    // identifier may name another test's process once its own has ended.
    static void signalRecorded(const ProcessIdentity& process, int signal) {
        signalJudgedProcess(process.pid, [&](pid_t) { return isRunning(process); }, signal);
    }

    // Every supervisor and job of the test home killed, as at a logout (Boot::same) or power-off
    // (Boot::another: the store's test override then names a boot of its own, before the kill, since
    // a verb run in between, such as the listener check, would give the killed jobs new supervisors).
    enum class Boot { same, another };
    void stopEveryJob(Boot boot) const {
        std::vector<ProcessIdentity> processes;
        for (const auto& entry : std::filesystem::directory_iterator(jobStore() / "jobs")) {
            const json record = json::parse(readFile(entry.path()), nullptr, false);
            if (!record.is_object()) continue;
            for (const char* key : {"supervisor", "process"}) {
                processes.push_back(ProcessIdentity{record.at(key).at("pid").get<pid_t>(),
                                                    record.at(key).at("startTime").get<unsigned long long>()});
            }
        }
        if (boot == Boot::another) std::ofstream(jobStore() / "test-boot-id") << "after-reboot-" << ::getpid() << "\n";
        // Jobs lead their process groups, stopped first while their leaders hold them, each member
        // through a descriptor of its own.
        for (const ProcessIdentity& process : processes) {
            const int leader = watchProcess(process);
            if (leader < 0) continue;
            signalGroupWhileLeaderRuns(leader, process.pid, SIGKILL);
            ::close(leader);
        }
        for (const ProcessIdentity& process : processes) signalRecorded(process, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] {
            return std::none_of(processes.begin(), processes.end(), [](const ProcessIdentity& p) { return isRunning(p); });
        })) << "a process outlived the stop";
    }

    FakeRegistry registry;
};

// Whether `lines` appear in `text` in this order (other lines between them allowed).
inline bool inOrder(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const auto& line : lines) {
        from = text.find(line + "\n", from);
        if (from == std::string::npos) return false;
        from += line.size();
    }
    return true;
}

}  // namespace installing
