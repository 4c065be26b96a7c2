#pragma once
// The per-user service manager the helper drives: a program that takes launchctl's verbs and
// arguments and prints launchctl's report formats, in the logged-in user's "gui/<uid>" domain.
// Each platform supplies where that program lies (macOS: /bin/launchctl) and whether it can answer
// the report verbs without the program being started.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_result.h"
#include "frame/environment.h"

class ServiceManager {
public:
    // The platform's own program. Nothing in the environment can change it: whoever could would
    // choose what every lifecycle command runs.
    static ServiceManager platform();
    // Tests name the program explicitly; every question then runs it.
    explicit ServiceManager(std::filesystem::path program) : program_(std::move(program)) {}

    // Empty when the platform cannot say where its program lies.
    const std::filesystem::path& program() const { return program_; }
    // "gui/" followed by the real user id of this process.
    std::string domain() const;
    // The domain, "/" and the job's label.
    std::string serviceTarget(const std::string& label) const;

    // The program's answer to a report verb ("print", "print-disabled", "list"), its exit status
    // and its output, read in this process as the program would read it with `environment`;
    // nothing when the arguments name another verb or this manager can only answer by running.
    // Like a run of the program, it takes at most about `timeoutSeconds`.
    std::optional<CommandResult> answerReport(const Arguments& arguments, const Environment& environment,
                                              double timeoutSeconds) const;

private:
    ServiceManager(std::filesystem::path program, bool answersReports)
        : program_(std::move(program)), answersReports_(answersReports) {}

    std::filesystem::path program_;
    bool answersReports_ = false;
};

// Whether a process with these arguments runs the service manager's jobs, so that a job it started
// has it as its parent: launchd is process 1 and needs no test; on Linux each kiv-launchd job is
// the child of a kiv-launchd supervisor ("kiv-launchd __supervise <label>").
bool isJobSupervisorProcess(const std::vector<std::string>& arguments);

// What keeps the next login from loading the user's agents while agent lists wait for it. On Linux
// the desktop session runs kiv-launchd's login step from an autostart entry, and each kind names
// what is wrong with that entry; launchd loads the agents itself, so there is never one.
struct LoginLoadProblem {
    enum class Kind {
        turnedOff,       // the user hid or disabled it among the startup applications
        missing,         // there is none
        notAnEntry,      // a folder, a broken link or a file too large to be one lies in its place
        programMissing,  // it runs a program that is not there
    };
    Kind kind;
    std::filesystem::path entry;
    std::string program;  // what it runs, for programMissing
};
std::optional<LoginLoadProblem> agentsLoadProblemAtNextLogin(const std::filesystem::path& home);
