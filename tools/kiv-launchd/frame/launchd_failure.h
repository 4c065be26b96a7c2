#pragma once
// The one error type of kiv-launchd: the text launchctl would print on standard error and the exit
// status it would end with, so that callers judge us exactly as they judge launchctl.

#include <stdexcept>
#include <string>

class LaunchdFailure : public std::runtime_error {
public:
    LaunchdFailure(int exitStatus, const std::string& message)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

// launchd's numbered errors that we report.
namespace launchd_error {
inline constexpr int operationNotPermitted = 1;
inline constexpr int noSuchFile = 2;
inline constexpr int noSuchProcess = 3;
inline constexpr int inputOutput = 5;
inline constexpr int alreadyExists = 17;
inline constexpr int usage = 64;
inline constexpr int serviceNotFound = 113;
inline constexpr int serviceDisabled = 119;
}  // namespace launchd_error

// "<number>: <text>", as launchctl writes an error number.
std::string describeLaunchdError(int errorNumber);

// "<prefix>: <number>: <text>" (for example "Bootstrap failed: 5: Input/output error"), exiting with
// that number; a non-empty detail follows on its own line to tell the user what went wrong.
LaunchdFailure verbFailure(const std::string& prefix, int errorNumber, const std::string& detail = {});

// A verb used the wrong way: the detail, then the usage summary; exit status 64.
LaunchdFailure usageFailure(const std::string& detail);

// The usage summary printed for a bad command line.
std::string usageText();
