#pragma once
// An adopted legacy server as the in-place tests meet it: a helper on a fresh test home pointed at
// the fake server (whose node process, a child of the test, is the listener), a hand-moved clock,
// the server launch agent written on disk, and a stand-in for launchctl that records every run
// and whose job state the test sets through files.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "support/servers/fake_server.h"
#include "support/manual_helper_clock.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"
#include "status/status_report.h"

// "print" of a label succeeds with the text of "loaded-<label>" while that file exists; "bootout"
// removes it unless "stuck-<label>" exists; "bootstrap" of "<label>.plist" creates it from
// "next-<label>" (or empty) unless "already-<label>" or a failure is set. A verb with a
// "fail-<verb>" file prints that file and exits 5, after the changes above.
inline const char* const kStandInLaunchctl =
    "#!/bin/sh\n"
    "dir=${0%/*}\n"
    "printf '%s\\n' \"$*\" >> \"$dir/calls\"\n"
    "case \"$1\" in\n"
    "print)\n"
    "  label=${2##*/}\n"
    "  [ -f \"$dir/loaded-$label\" ] && { cat \"$dir/loaded-$label\"; exit 0; }\n"
    "  echo 'Could not find service'; exit 113;;\n"
    "bootout)\n"
    "  label=${2##*/}\n"
    "  [ -f \"$dir/stuck-$label\" ] || rm -f \"$dir/loaded-$label\";;\n"
    "bootstrap)\n"
    "  label=${3##*/}; label=${label%.plist}\n"
    "  if [ ! -f \"$dir/fail-bootstrap\" ]; then\n"
    "    if [ -f \"$dir/next-$label\" ]; then cp \"$dir/next-$label\" \"$dir/loaded-$label\";\n"
    "    else : > \"$dir/loaded-$label\"; fi\n"
    "  fi;;\n"
    "esac\n"
    "[ -f \"$dir/fail-$1\" ] && { cat \"$dir/fail-$1\"; exit 5; }\n"
    "exit 0\n";

// A process outside the test's own tree of processes, so that the fake server is not its descendant.
class UnrelatedProcess {
public:
    UnrelatedProcess() {
        char* arguments[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("300"), nullptr};
        if (posix_spawn(&pid_, arguments[0], nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
    }
    ~UnrelatedProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    UnrelatedProcess(const UnrelatedProcess&) = delete;
    UnrelatedProcess& operator=(const UnrelatedProcess&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The pairing token in the server's ".env" of a test home: with it the maintenance status can be asked.
inline void writePairingToken(const TempHome& home) {
    const auto env = home.path() / ".kiv-glasses" / ".env";
    writeFile(env, "KIV_API_TOKEN=in-place-pairing-token-0123456789\n");
    std::filesystem::permissions(env, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
}

inline const nlohmann::json kHealthyBody = {
    {"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}, {"codex", true}, {"cursor", true}}}};

class InPlaceTest : public ::testing::Test {
protected:
    static constexpr const char* kServerLabel = "com.kiv.ziradez-ezoduv";
    static constexpr const char* kRecoveryLabel = "com.kiv.glasses-control-recovery";

    InPlaceTest() {
        environment_ = server.helperEnvironment(home);
        environment_["PATH"] = "/usr/bin:/bin";
        writeFile(launchctlFolder() / "launchctl", kStandInLaunchctl);
        std::filesystem::permissions(launchctlFolder() / "launchctl", std::filesystem::perms::owner_all);
    }

    // Built on first use, so that a test can point it elsewhere before.
    KivControlHelper& helper() {
        if (!helper_) {
            helper_ = std::make_unique<KivControlHelper>(environment_, clock);
            helper_->answerStatusWith(statusDetails);
            helper_->useServiceManager(ServiceManager(launchctlFolder() / "launchctl"));
            helper_->ensureDirectories();
        }
        return *helper_;
    }

    // The helper asks a port nothing listens on: no server, no listener.
    void pointAtNothing() { environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort()); }

    std::filesystem::path launchctlFolder() const { return home.path() / "launchctl"; }
    std::filesystem::path appFolder() const { return home.path() / "kiv-glasses-app"; }
    std::filesystem::path plist() { return helper().paths().plistURL(); }

    void writeAgent(const std::vector<std::string>& programArguments) {
        PropertyListArray arguments;
        for (const auto& argument : programArguments) arguments.push_back({argument});
        PropertyListDictionary agent{{"Label", {std::string(kServerLabel)}},
                                     {"ProgramArguments", {arguments}},
                                     {"WorkingDirectory", {appFolder().string()}}};
        writeFile(plist(), serializePropertyList({agent}, PropertyListFormat::xml).value());
    }
    void writeLegacyAgent() { writeAgent({"/bin/bash", (appFolder() / "start-server.sh").string()}); }

    // launchd holds the server job with this process (nothing: loaded without one).
    void markLoaded(std::optional<pid_t> pid = ::getpid(), const std::string& label = kServerLabel) const {
        writeFile(launchctlFolder() / ("loaded-" + label), pid ? "pid = " + std::to_string(*pid) + "\n" : "");
    }
    // What launchd shows after the next bootstrap of the server job.
    void nextBootstrapRuns(pid_t pid) const {
        writeFile(launchctlFolder() / (std::string("next-") + kServerLabel), "pid = " + std::to_string(pid) + "\n");
    }
    void stuckLoaded() const { writeFile(launchctlFolder() / (std::string("stuck-") + kServerLabel), ""); }
    void failing(const std::string& verb) const { writeFile(launchctlFolder() / ("fail-" + verb), "Boom: " + verb); }
    bool loaded() const { return std::filesystem::exists(launchctlFolder() / (std::string("loaded-") + kServerLabel)); }

    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream file(launchctlFolder() / "calls");
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> callsOf(const std::string& verb) const {
        std::vector<std::string> matching;
        for (const auto& call : calls()) {
            if (call.rfind(verb + " ", 0) == 0) matching.push_back(call);
        }
        return matching;
    }

    void writeToken() const { writePairingToken(home); }

    void serveHealth(const nlohmann::json& body, int status = 200) const {
        server.script(nlohmann::json::array({{{"path", "/api/health"}, {"status", status}, {"json", body}}}));
    }
    void serveHealthy() const { serveHealth(kHealthyBody); }

    std::string domain() const { return "gui/" + std::to_string(::getuid()); }
    std::string target(const std::string& label = kServerLabel) const { return domain() + "/" + label; }

    TempHome home;
    FakeServer server;
    ManualHelperClock clock;
    Environment environment_;

private:
    std::unique_ptr<KivControlHelper> helper_;
};

// What one call printed: its reply line decoded (null when it printed none), its progress lines,
// and the sentence of the error it threw ("" when none).
struct CallOutcome {
    nlohmann::json reply;
    std::string progress;
    std::string error;
};

template <class Body>
CallOutcome outcomeOf(Body&& body) {
    CallOutcome outcome;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
        body();
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    outcome.progress = ::testing::internal::GetCapturedStderr();
    if (!printed.empty()) outcome.reply = nlohmann::json::parse(printed);
    return outcome;
}
