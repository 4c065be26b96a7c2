#pragma once
// Runs the built kiv-launchd under a fresh home folder in /tmp, writes property list fixtures there,
// reads its reports with the same line patterns the helper uses, and makes sure that no process it
// started outlives the test, also when the test process is killed (the home's reaper ends them).

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/types.h>

#include "home-reaper/test_home.h"

struct LaunchdRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

// Polls `condition` until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

std::string readText(const std::filesystem::path& path);
std::size_t lineCount(const std::filesystem::path& path);
// A live process (not a zombie) with this identifier exists.
bool processAlive(pid_t pid);
// The parent of a process, from /proc; 0 when it cannot be read.
pid_t parentProcess(pid_t pid);
// The live children of a supervisor but the relays of its job's logs ("kiv-launchd __log <path>").
std::vector<pid_t> childrenButLogRelays(pid_t supervisor);

// The helper's readings of launchctl output.
std::optional<pid_t> pidLine(const std::string& printOutput);
std::optional<std::string> environmentLine(const std::string& printOutput, const std::string& key);
bool disabledLine(const std::string& printDisabledOutput, const std::string& label);

class LaunchdTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs kiv-launchd with HOME set to the test home, and KIV_CONTROL_TEST_HOME too unless it
    // should run as in a real home that lies under /tmp; `extraEnvironment` is added to the caller's
    // environment. Its output must close when it exits (a detached supervisor must not hold it).
    LaunchdRun launchd(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& extraEnvironment = {}, bool asTestHome = true) const;

    // Starts kiv-launchd without waiting; finish with `finish`.
    pid_t startLaunchd(const std::vector<std::string>& arguments) const;
    static int finish(pid_t pid);

    std::string domain() const;
    std::string target(const std::string& label) const;

    // "<home>/Library/LaunchAgents", which the login step loads.
    std::filesystem::path agentsFolder() const;

    // What a reboot leaves: every process the test started is killed (supervisors and jobs alike),
    // and the store's test override names a boot of its own.
    void simulateReboot() const;

    // Writes "<agentsFolder>/<label>.plist" holding Label, ProgramArguments /bin/sh -c `script`
    // and the raw XML `extraKeys`; returns its path.
    std::string writeJobPlist(const std::string& label, const std::string& script, const std::string& extraKeys = {}) const;
    // Writes a property list file of exactly these bytes.
    std::string writeFile(const std::string& name, const std::string& bytes) const;

    // Bootstraps a job that runs "exec sleep 30" at load; the process identifier of its run.
    pid_t loadSleeper(const std::string& label) const;

    std::string print(const std::string& label) const;
    std::optional<pid_t> runningPid(const std::string& label) const;
    // Waits until the job runs with a process identifier other than `previous`.
    pid_t waitForPid(const std::string& label, std::optional<pid_t> previous = std::nullopt) const;

    // How many supervisors of `label` run for this test's home (live, whoever their parent is).
    int supervisorsOf(const std::string& label) const;

    // The job's record as the store holds it (null when there is none), and the record replaced.
    nlohmann::json storedRecord(const std::string& label) const;
    void replaceStoredRecord(const std::string& label, const nlohmann::json& record) const;

    const std::filesystem::path& home() const { return home_; }

private:
    std::optional<TestHome> testHome_;
    std::filesystem::path home_;
};

// XML property list text for a dictionary of strings.
std::string stringDictionaryXml(const std::map<std::string, std::string>& entries);
// Escapes text for an XML property list.
std::string xmlEscaped(const std::string& text);
